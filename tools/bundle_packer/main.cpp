// bundle_packer <web-client export dir> <output .cpp>
// Packs the exported web client into a table compiled into the host.
#include <cstdio>
#include <fstream>

#include "packer.hpp"

// Exits with 2 for wrong usage and 1 for a failed step. The output is opened only after packing
// has succeeded, so an earlier failure leaves an existing file as it was.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bundle_packer <export dir> <output.cpp>\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  auto files = lumora::packer::read_tree(root);
  // An empty export counts as a failure too, not as a bundle of no files.
  if (!files || files->empty()) {
    std::fprintf(stderr,
                 "bundle_packer: the web client export %s is missing or empty; "
                 "build it with `npm run build` in frontend/ (make build does this)\n",
                 root.c_str());
    return 1;
  }
  auto bundle = lumora::packer::pack(*files);
  if (!bundle) {
    std::fprintf(stderr, "bundle_packer: %s\n", bundle.error().c_str());
    return 1;
  }
  std::string source = lumora::packer::emit_source(*bundle);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source;
  // Flushing here brings out a failed open or write, which the destructor would pass over in
  // silence.
  if (!out.flush()) {
    std::fprintf(stderr, "bundle_packer: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("bundle_packer: %zu files, %zu bytes compressed\n", files->size(),
              bundle->data.size());
  return 0;
}
