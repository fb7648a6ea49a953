# The README's two commands. Each installs what is missing of its profile
# (scripts/install-deps), then builds. The terminal gets a line per step;
# what apt and the build print goes to logs under the build folder, and
# their end is shown when a step fails.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DYT_WERROR=ON
endif
# CI also runs every test on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer; SANITIZE=1 does it anywhere. The fuzz targets
# have the sanitizers of their own: they run once, in the main build.
SANITIZE ?= $(if $(filter true,$(CI)),1,0)

# The Windows builds: the program as shipped (32-bit), and the same sources
# for 64-bit, which `make test` runs under Wine where this host cannot
# execute i386 code.
WIN32_BUILD ?= $(BUILD)-win32
WIN64_BUILD ?= $(BUILD)-win64
# What ships: optimised and stripped. Debug or RelWithDebInfo keep the
# debugging information.
WINDOWS_BUILD_TYPE ?= Release

QUIETLY = scripts/quietly
DEPS = YT_DEPS_LOG=$(BUILD)/logs/install-deps.log scripts/install-deps
CTEST = ctest --output-on-failure --no-tests=error -j$(JOBS)
# The Wine tests one at a time: two prefixes booting at once on a small
# machine starve each other past the fixture's waits.
CTEST_WINE = ctest --output-on-failure --no-tests=error

# configure DIR [FLAGS...], build DIR [TARGET]: one step each, logged in DIR/logs.
configure = @$(QUIETLY) $(1)/logs/configure.log "configure $(1)" cmake -S . -B $(1) $(CMAKE_FLAGS) $(2)
build_in = @$(QUIETLY) $(1)/logs/build.log "build $(1)$(if $(2), ($(2)))" cmake --build $(1) -j$(JOBS) $(if $(2),--target $(2))

.PHONY: run build test build-all test-windows windows windows64 deps bench

run: build
	./$(BUILD)/yeartally

# The program and the files installed with it: no tests, no benchmarks.
build:
	@$(DEPS) run
	$(call configure,$(BUILD))
	$(call build_in,$(BUILD),program)

test: build-all
ifeq ($(SANITIZE),1)
	$(call configure,$(BUILD)-sanitize,-DYT_SANITIZE=ON -DYT_BENCH=OFF -DYT_FUZZ=OFF)
	$(call build_in,$(BUILD)-sanitize)
	$(CTEST) --test-dir $(BUILD)-sanitize
endif
	$(CTEST) --test-dir $(BUILD)
	@$(MAKE) --no-print-directory test-windows

# Everything, tests and benchmarks included, with what the tests and the
# Windows half of them need.
build-all:
	@$(DEPS) test windows
	$(call configure,$(BUILD))
	$(call build_in,$(BUILD))

# The 32-bit build's checks, and its program under Wine where this host
# executes i386 code (scripts/host-runs-i386 decides, as it does for
# install-deps and CMake); then the 64-bit build's program under Wine. On a
# host that executes i386 code, the 64-bit path runs under without-i386, a
# seccomp filter that hides i386 code from everything it starts, so that it
# takes the very path of a host that cannot, from the probe on.
test-windows: windows
	$(CTEST_WINE) --test-dir $(WIN32_BUILD)
	@if scripts/host-runs-i386; then \
	  if [ -n "$(SIMULATED)" ]; then echo "make: without-i386 did not hide i386 code" >&2; exit 1; fi; \
	  echo "make: this host executes i386 code: the Wine tests ran on the 32-bit build; now the 64-bit path, on a simulated host without i386 code"; \
	  $(BUILD)/without-i386 $(MAKE) --no-print-directory test-windows SIMULATED=1 \
	    WIN32_BUILD=$(WIN32_BUILD)-no-i386 WIN64_BUILD=$(WIN64_BUILD); \
	else \
	  echo "make: this host $(if $(SIMULATED),(simulated) )cannot execute i386 code: the 32-bit program's Wine tests could not run here; the Wine tests run on the 64-bit build"; \
	  $(MAKE) --no-print-directory windows64 && \
	  $(CTEST_WINE) --test-dir $(WIN64_BUILD); \
	fi

windows:
	@$(DEPS) windows
	$(call configure,$(WIN32_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake -DCMAKE_BUILD_TYPE=$(WINDOWS_BUILD_TYPE))
	$(call build_in,$(WIN32_BUILD))

windows64:
	@$(DEPS) windows
	$(call configure,$(WIN64_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake -DCMAKE_BUILD_TYPE=$(WINDOWS_BUILD_TYPE))
	$(call build_in,$(WIN64_BUILD))

deps:
	@$(DEPS)

bench:
	@$(DEPS) run bench
	$(call configure,$(BUILD))
	$(call build_in,$(BUILD))
	./$(BUILD)/bench/bench_reckoning
	./$(BUILD)/bench/bench_art
	BENCH_BIN=$(BUILD)/bench/startup bench/startup/run-startup $(BUILD)/yeartally
	BENCH_BIN=$(BUILD)/bench/startup bench/startup/run-startup-wayland $(BUILD)/yeartally
	BENCH_BIN=$(BUILD)/bench/startup IDLE=5 bench/startup/run-idle $(BUILD)/yeartally
