# The README's two commands. Each installs what is missing, then builds.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DYT_WERROR=ON
endif
# CI also runs every test on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer; SANITIZE=1 does it anywhere.
SANITIZE ?= $(if $(filter true,$(CI)),1,0)

# The Windows builds: the program as shipped (32-bit), and the same sources
# for 64-bit, which `make test` runs under Wine where this host cannot
# execute i386 code.
WIN32_BUILD ?= $(BUILD)-win32
WIN64_BUILD ?= $(BUILD)-win64
# What ships: optimised and stripped. Debug or RelWithDebInfo keep the
# debugging information.
WINDOWS_BUILD_TYPE ?= Release

.PHONY: run test build deps bench windows windows64 test-windows

run: build
	./$(BUILD)/yeartally

test: build
ifeq ($(SANITIZE),1)
	cmake -S . -B $(BUILD)-sanitize $(CMAKE_FLAGS) -DYT_SANITIZE=ON -DYT_BENCH=OFF
	cmake --build $(BUILD)-sanitize -j$(JOBS)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j$(JOBS)
endif
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	@$(MAKE) --no-print-directory test-windows

# The 32-bit build's checks, and its program under Wine; where Wine cannot
# run it here, the 64-bit build's program instead.
test-windows: windows
	ctest --test-dir $(WIN32_BUILD) --output-on-failure -j$(JOBS)
	@if [ "$$(cat $(WIN32_BUILD)/wine-runs-this-build)" != ON ]; then \
	  echo "make: Wine cannot run i386 code on this host; the Wine tests run on the 64-bit build"; \
	  $(MAKE) --no-print-directory windows64 && \
	  ctest --test-dir $(WIN64_BUILD) --output-on-failure -j$(JOBS); \
	fi

windows: deps
	cmake -S . -B $(WIN32_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake \
	  -DCMAKE_BUILD_TYPE=$(WINDOWS_BUILD_TYPE) $(CMAKE_FLAGS)
	cmake --build $(WIN32_BUILD) -j$(JOBS)

windows64: deps
	cmake -S . -B $(WIN64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
	  -DCMAKE_BUILD_TYPE=$(WINDOWS_BUILD_TYPE) $(CMAKE_FLAGS)
	cmake --build $(WIN64_BUILD) -j$(JOBS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

deps:
	@scripts/install-deps

bench: build
	./$(BUILD)/bench/bench_reckoning
	@scripts/install-deps $$(sed 's/#.*//' bench/startup/packages)
	BENCH_BIN=$(BUILD)/bench/startup bench/startup/run-startup $(wildcard $(BUILD)/yeartally)
