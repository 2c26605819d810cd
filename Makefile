# Thin wrapper around CMake. `make run` builds and starts the program;
# `make test` installs the test packages where it can, builds and runs every test.
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBBSAPPLY_WERROR=ON $(CMAKE_FLAGS)

.PHONY: all run test mutants test-branded test-sanitize test-deps lint install screenshots fuzz bench deb test-package clean

all:
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target bbsapply

run: all
	./$(BUILD)/bbsapply

test-deps:
	@scripts/test-deps.sh

test: test-deps
	$(CONFIGURE) -DBBSAPPLY_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j $(JOBS)

# The mutation pass: single-line mutants of the code changed since the last
# release (or of FILES, or of the lines changed since BASE), each run against
# the suite; the survivors and the rate. Not part of `make test`: it takes long.
mutants: test-deps
	python3 scripts/mutants.py $(if $(BASE),--base $(BASE)) $(FILES)

# The tests again as a sysop's machine has them: a branded board file at
# /etc/bbsapply/board.conf (in a private mount namespace; as root).
test-branded: test-deps
	$(CONFIGURE) -DBBSAPPLY_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	scripts/test-branded.sh $(BUILD)

# The unit and end-to-end tests again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
test-sanitize: test-deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBBSAPPLY_WERROR=ON -DBBSAPPLY_TESTS=ON -DBBSAPPLY_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure --timeout 600 -j $(JOBS)

# The house format and clang-tidy's bug and performance checks, over src/.
lint:
	$(CONFIGURE)
	scripts/lint.sh $(BUILD)

# Each fuzzer for FUZZ_SECONDS (clang and its fuzzing runtime are installed where possible).
FUZZ_SECONDS ?= 60
fuzz: test-deps
	scripts/run-fuzzers.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# The benchmark of the real program: a table, not a test; its goals give
# the exit status. ncurses is its peer only; the fuzz targets are built
# for their rates.
bench:
	@scripts/bench-deps.sh
	scripts/run-fuzzers.sh $(BUILD)-fuzz 0
	$(CONFIGURE) -DBBSAPPLY_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target bench_output
	./$(BUILD)/bench_output ./$(BUILD)/bbsapply ./$(BUILD)/bench_echo_peer ./$(BUILD)/bench_screen_peer $(BUILD)-fuzz

# Installs the program and its manual page under PREFIX.
install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, bbsapply_VERSION_ARCH.deb in the top folder, built
# with the hardening flags Debian builds with.
HARDENING = -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now"
deb:
	@scripts/package-deps.sh
	cmake -S . -B $(BUILD)-deb -DCMAKE_BUILD_TYPE=Release -DBBSAPPLY_WERROR=ON -DBBSAPPLY_PACKAGE=ON \
	  -DCMAKE_INSTALL_PREFIX=/usr $(HARDENING) $(CMAKE_FLAGS)
	cmake --build $(BUILD)-deb -j $(JOBS)
	rm -f $(BUILD)-deb/bbsapply_*.deb bbsapply_*.deb
	cd $(BUILD)-deb && cpack -G DEB
	cp $(BUILD)-deb/bbsapply_*.deb .

# Builds the package, checks it with lintian, installs it, runs it from the
# installed path, and removes it again (as root).
test-package: deb
	scripts/test-package.sh bbsapply_*.deb

# The README's pictures, from a real run of the program.
screenshots: test-deps
	$(CONFIGURE) -DBBSAPPLY_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target screenshot
	./$(BUILD)/screenshot docs

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-deb bbsapply_*.deb
