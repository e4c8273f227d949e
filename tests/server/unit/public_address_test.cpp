// Provider downloads go only to public https hosts: the address rules and a refused fetch.
#include "core/public_address.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "areas/humans/provider_media.hpp"

namespace lumora::platform::humans {
namespace {

TEST(PublicAddress, InternalAddressesAreKnown) {
  struct Case {
    const char* address;
    bool internal;
  };
  for (const Case& c : {Case{"127.0.0.1", true},
                        Case{"127.8.9.10", true},
                        Case{"10.1.2.3", true},
                        Case{"172.16.0.1", true},
                        Case{"172.31.255.255", true},
                        Case{"172.32.0.1", false},
                        Case{"192.168.1.1", true},
                        Case{"169.254.169.254", true},
                        Case{"100.64.0.1", true},
                        Case{"0.0.0.0", true},
                        Case{"224.0.0.1", true},
                        Case{"8.8.8.8", false},
                        Case{"::1", true},
                        Case{"::", true},
                        Case{"fe80::1", true},
                        Case{"fd00::1", true},
                        Case{"::ffff:127.0.0.1", true},
                        Case{"::ffff:10.0.0.1", true},
                        Case{"2606:4700::1111", false},
                        Case{"not an address", true}}) {
    EXPECT_EQ(is_internal_address(c.address), c.internal) << c.address;
  }
}

TEST(PublicAddress, OnlyPublicHttpsTargetsPass) {
  // The rows fail for different reasons: the scheme, an internal address, a local name, or a user
  // name before the host. The port or path does not change the outcome.
  for (const char* url :
       {"http://example.com/x", "https://127.0.0.1/x", "https://localhost:8443/x",
        "https://10.0.0.8/result.mp4", "https://[::1]/x", "https://169.254.169.254/latest",
        "https://user@example.com/x", "ftp://example.com/x"}) {
    EXPECT_FALSE(public_https_target(url).has_value()) << url;
  }
}

// A provider answer naming a loopback address is not fetched, even over http on this machine.
TEST(PublicAddress, DownloadRefusesLoopbackUnlessItIsTheConfiguredOrigin) {
  httplib::Server stand_in;
  // Atomic because the handler runs on the server's threads while the test reads the count.
  std::atomic<int> hits{0};
  stand_in.Get("/result.mp4", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content("video", "video/mp4");
  });
  // The system picks a free port, and binding before the thread starts makes the number known
  // here.
  int port = stand_in.bind_to_any_port("127.0.0.1");
  // Listening blocks until stop() is called, so it needs its own thread.
  std::thread serving([&] { stand_in.listen_after_bind(); });
  while (!stand_in.is_running()) std::this_thread::yield();
  std::string origin = "http://127.0.0.1:" + std::to_string(port);

  // With no origin configured the loopback address is refused. The zero hits show that this
  // happens before a request is sent, not after the answer is seen.
  auto refused = download(origin + "/result.mp4", 1024, ProviderOrigins{});
  EXPECT_FALSE(refused.has_value());
  EXPECT_EQ(hits.load(), 0);
  // The same URL passes once its origin is a configured one, even though it is http and loopback.
  auto trusted = download(origin + "/result.mp4", 1024, ProviderOrigins{origin, "", ""});
  ASSERT_TRUE(trusted.has_value()) << trusted.error();
  EXPECT_EQ(trusted->bytes, "video");
  // The limit is 3 bytes and "video" has 5, so the download fails instead of returning a cut-off
  // file.
  auto capped = download(origin + "/result.mp4", 3, ProviderOrigins{origin, "", ""});
  EXPECT_FALSE(capped.has_value());

  // Stopping comes before joining: the thread ends once listening returns, and a join first would
  // wait forever.
  stand_in.stop();
  serving.join();
}

}  // namespace
}  // namespace lumora::platform::humans
