# Set-up on a fresh Debian 12 machine: `make run` plays the game, `make test` runs every test.
# Both install the missing Debian packages first (tools/debian-packages.txt).

JOBS  ?= $(shell nproc)
# CI builds and runs the tests with AddressSanitizer and UndefinedBehaviorSanitizer.
ifeq ($(CI),true)
SANITIZE ?= 1
endif
SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD ?= build-san
CMAKE_FLAGS += -DCORVX_SANITIZE=ON
else
BUILD ?= build
endif

PACKAGES := $(shell grep -v '^\s*\#' tools/debian-packages.txt | grep -v '^\s*$$')

.PHONY: all deps configure build run test bench fuzz format clean contact-sheet

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run as root:"; \
	    echo "  apt-get install -y --no-install-recommends" $$missing; \
	    exit 1; \
	  fi; \
	fi

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./corvx

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

bench: deps
	@[ -f build-bench/build.ninja ] || cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVX_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target corvx_bench corvx corvx_content
	./build-bench/corvx_bench

# libFuzzer targets (clang). Run one with e.g. ./build-fuzz/fuzz_atlas -max_total_time=60 -max_len=300000
# (the default 4096-byte limit never reaches the deeply nested inputs of the corpora).
FUZZ_BUILD ?= build-fuzz
fuzz: deps
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	    -DCORVX_FUZZ=ON -DCORVX_TESTS=OFF -DCORVX_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

contact-sheet: build
	/usr/bin/python3 tools/contentgen/contact_sheet.py $(BUILD)/content $(BUILD)/contact-sheet.png

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-san build-bench build-fuzz
