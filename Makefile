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
# The configure and build stages, each said in one line (tools/build_steps.py).
STEPS := /usr/bin/python3 tools/build_steps.py
# Arguments for the game in `make run`, e.g. GAME_ARGS="--renderer software".
GAME_ARGS ?=

.PHONY: all deps configure build run test bench fuzz format clean contact-sheet

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -z "$$missing" ]; then \
	  echo "corvx: the $(words $(PACKAGES)) Debian packages it needs are installed"; \
	elif [ "$$(id -u)" = 0 ]; then \
	  echo "corvx: installing packages:" $$missing; \
	  out=$$( (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
	      --no-install-recommends $$missing) 2>&1) || { printf '%s\n' "$$out" | tail -n 20; \
	    echo "corvx: installing packages failed: apt-get's last messages are above"; exit 1; }; \
	else \
	  echo "corvx: packages are missing; run as root:"; \
	  echo "  apt-get install -y --no-install-recommends" $$missing; \
	  exit 1; \
	fi

# Configures $(BUILD) when it has no build files, or again from scratch when CMAKE_FLAGS changed.
configure: deps
	@$(STEPS) configure $(BUILD) $(CMAKE_FLAGS)

build: configure
	@$(STEPS) build $(BUILD) $(JOBS)

# Only the game and its content: the tests and benchmarks are built by `make build` and `make test`.
run: configure
	@$(STEPS) build $(BUILD) $(JOBS) corvx corvx_content
	@echo "corvx: starting the game ($(BUILD)/corvx $(GAME_ARGS))"
	@cd $(BUILD) && ./corvx $(GAME_ARGS)

# What the tests run (corvx_test_programs: the test program, the game, its content, the fuzz replay).
test: configure
	@$(STEPS) build $(BUILD) $(JOBS) corvx_test_programs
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
