# make run: installs what is missing, builds the program and starts it.
# make install [PREFIX=...] [DESTDIR=...]: builds the program and installs it, stripped, under
# PREFIX (default ~/.local), staged under DESTDIR when given; through sudo when PREFIX is not
# yours (without sudo, run it as root); waking from sleep needs an install by root
# (PREFIX=/usr/local, for one).
# make test: installs, builds (plain and sanitized) and runs every test in the test environment;
# the ThreadSanitizer build runs the tests of the audio threads only.
# make bench: builds and runs the benchmarks.

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
# The folders of tests/ whose code runs audio, encoder or effect threads.
TSAN_AREAS ?= Platform/Audio;Platform/Effects;Platform/Movie;Recording
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= $(HOME)/.local

.PHONY: all deps configure program build build-asan build-tsan run install test test-plain test-asan \
	test-tsan bench format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

# The default target: the program, its helpers, its module and its resources.
program: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# That and the tests and benchmarks.
build: program
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target wb-tests wb-benchmarks

# The sanitized builds make what the tests run (wb-tests), not the benchmarks.
build-asan: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWB_SANITIZE=address \
	  -DWB_SHARED_LIBRARIES=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS) --target wb-tests

build-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWB_SANITIZE=thread \
	  -DWB_SHARED_LIBRARIES=ON "-DWB_TEST_AREAS=$(TSAN_AREAS)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target wb-tests

run: program
	$(BUILD_DIR)/bin/warblet

install: program
	@scripts/install-build $(BUILD_DIR) "$(PREFIX)"

test: test-plain test-asan test-tsan

test-plain: build
	scripts/test-env ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  scripts/test-env ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS) --timeout 600

# Tests in these areas start programs with WBSpawnedProgram, not QProcess (see its header).
test-tsan: build-tsan
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/scripts/tsan.supp" \
	  scripts/test-env ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS) --timeout 600

bench: program
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target wb-benchmarks
	scripts/test-env scripts/run-benchmarks $(BUILD_DIR)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR)
