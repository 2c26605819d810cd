# Thin wrapper around CMake. `make run` builds and starts the program;
# `make test` installs the test packages where it can, builds and runs every test.
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ifeq ($(CP437),1)
CMAKE_FLAGS += -DBBSAPPLY_CP437=ON
else
CMAKE_FLAGS += -DBBSAPPLY_CP437=OFF
endif

.PHONY: all run test test-sanitize test-deps install screenshots fuzz bench clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j

run: all
	./$(BUILD)/bbsapply

test-deps:
	@scripts/test-deps.sh

test: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBBSAPPLY_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The unit and end-to-end tests again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
test-sanitize: test-deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBBSAPPLY_TESTS=ON -DBBSAPPLY_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-sanitize -j
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# Each fuzzer for FUZZ_SECONDS (clang and its fuzzing runtime are installed where possible).
FUZZ_SECONDS ?= 60
fuzz:
	scripts/run-fuzzers.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# The output benchmark: a table, not a test. ncurses is its peer only.
bench:
	@[ -f /usr/include/ncurses.h ] || { [ "$$(id -u)" = 0 ] && apt-get install -y -qq libncurses-dev; } || { echo "sudo apt-get install libncurses-dev" >&2; exit 1; }
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBBSAPPLY_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j --target bench_output bbsapply
	./$(BUILD)/bench_output ./$(BUILD)/bbsapply

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# The README's pictures, from a real run of the program.
screenshots: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBBSAPPLY_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j --target screenshot
	./$(BUILD)/screenshot docs

clean:
	rm -rf $(BUILD)
