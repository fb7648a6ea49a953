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

.PHONY: run test build deps bench

run: build
	./$(BUILD)/yeartally

test: build
ifeq ($(SANITIZE),1)
	cmake -S . -B $(BUILD)-sanitize $(CMAKE_FLAGS) -DYT_SANITIZE=ON -DYT_BENCH=OFF
	cmake --build $(BUILD)-sanitize -j$(JOBS)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j$(JOBS)
endif
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

deps:
	@scripts/install-deps

bench: build
	./$(BUILD)/bench/bench_reckoning
	@scripts/install-deps $$(sed 's/#.*//' bench/startup/packages)
	BENCH_BIN=$(BUILD)/bench/startup bench/startup/run-startup $(wildcard $(BUILD)/yeartally)
