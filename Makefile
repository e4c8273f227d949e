# Entry points for people and CI. `make run` and `make test` work on a fresh machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
CMAKE_FLAGS ?=

.PHONY: setup configure build run test package bench clean windows

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DLUMORA_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run

test: build
	@scripts/test

# A build of its own: the shipped program ignores the test overrides of the update settings.
# It is compiled with Debian's hardening flags (dpkg-buildflags), as Debian's own packages are.
package: setup
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	  cmake -S . -B $(BUILD_DIR)-release -G Ninja -DLUMORA_WERROR=$(WERROR) -DLUMORA_RELEASE_BUILD=ON \
	  -DCMAKE_C_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR)-release -j $(JOBS) --target lumora_desktop lumora_platform
	@cd $(BUILD_DIR)-release && cpack
	@debs=$$(scripts/build-debs $(BUILD_DIR)-release) && echo "$$debs" && lintian --fail-on error $$debs

# The Windows core and its test runner, cross-compiled with mingw-w64 (tests: scripts/test windows).
windows: setup
	@cmake -S . -B $(BUILD_DIR)-windows -G Ninja -DLUMORA_WERROR=$(WERROR) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR)-windows -j $(JOBS)

bench: build
	@scripts/bench

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-release frontend/.next frontend/out
