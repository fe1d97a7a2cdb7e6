# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (scripts/install-deps.sh).

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
# Warnings are errors in the builds `make test` makes (CI runs make test);
# `make run` never stops for a warning.
TEST_WERROR ?= ON
WERROR      ?= OFF
test: WERROR = $(TEST_WERROR)

.PHONY: run test deps build build-asan test-asan package fuzz fuzz-build fuzz-smoke bench clean format

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRELLE_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run.sh $(BUILD)

test: build build-asan fuzz-build
	./scripts/check-format.sh
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	./scripts/check-package.sh $(BUILD)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-smoke

# The Debian package, built from the normal build: $(BUILD)/kestrelle_<version>-<revision>_<arch>.deb
package: build
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)

# The store, the command-line tool, the window layers up to the document and
# their tests under ASan + UBSan (the X tests, which need the program, are left out).
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DKESTRELLE_GUI=ON -DKESTRELLE_APP=OFF -DKESTRELLE_SANITIZE=ON -DKESTRELLE_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# libFuzzer on every reader of outside input (fuzz/FuzzEntries.h), built with
# clang. `make fuzz` runs each target FUZZ_SECONDS (default 120) from its seeds
# (fuzz/corpus/<target>) and its past findings (tests/fixtures/fuzz/<target>),
# with fuzz/dict/<target>.dict when there is one, and keeps what it adds in
# fuzz-out/corpus/<target>; what it finds goes to fuzz-out/<target>/ and stops
# make with an error (scripts/fuzz-run.sh). FUZZ_TARGETS picks some.
# `make fuzz-smoke` (part of `make test`) runs each FUZZ_SMOKE_SECONDS in a
# scratch corpus: a harness that stops by itself or a finding fails it.
FUZZ_SECONDS ?= 120
FUZZ_SMOKE_SECONDS ?= 3
FUZZ_TIMEOUT ?= 5
export FUZZ_TIMEOUT
FUZZ_TARGETS ?= fuzz_profile_load fuzz_item_record fuzz_item_clipboard fuzz_settings_record \
                fuzz_tips_file fuzz_instance_message fuzz_find_history fuzz_cli_args \
                fuzz_item_import
fuzz-build: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTRELLE_GUI=OFF -DKESTRELLE_TESTS=OFF -DKESTRELLE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)

fuzz: fuzz-build
	./scripts/fuzz-run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) fuzz-out/corpus $(FUZZ_TARGETS)

fuzz-smoke: fuzz-build
	./scripts/fuzz-run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS) - $(FUZZ_TARGETS)

bench: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRELLE_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	for b in $(BUILD)/bin/bench_*; do $$b; done

# Lays out every C++ file by .clang-format.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
