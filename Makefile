# Thin wrapper around CMake. `make run` builds and starts the program;
# `make test` installs the test packages where it can, builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all run test test-deps clean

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
	cd $(BUILD) && ctest --output-on-failure

clean:
	rm -rf $(BUILD)
