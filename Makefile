# The README's two commands. Each installs what is missing, then builds.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DYT_WERROR=ON
endif

.PHONY: run test build deps bench

run: build
	./$(BUILD)/yeartally

test: build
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
