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

.PHONY: run test deps build build-asan test-asan package fuzz bench clean format

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRELLE_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run.sh $(BUILD)

test: build build-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	./scripts/check-package.sh $(BUILD)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The Debian package, built from the normal build: $(BUILD)/kestrelle_<version>-<revision>_<arch>.deb
package: build
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)

# The store, the command-line tool, the window layers up to the document and
# their tests under ASan + UBSan (the X tests, which need the program, are left out).
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DKESTRELLE_GUI=ON -DKESTRELLE_APP=OFF -DKESTRELLE_SANITIZE=ON -DKESTRELLE_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# libFuzzer on every reader of outside input (fuzz/FuzzEntries.h). Each target
# runs FUZZ_SECONDS (default 120) from its seeds (fuzz/corpus/<target>) and its
# past findings (tests/fixtures/fuzz/<target>), with fuzz/dict/<target>.dict
# when there is one; what it finds goes to
# fuzz-out/<target>/ and stops make with an error. FUZZ_TARGETS picks some.
FUZZ_SECONDS ?= 120
FUZZ_TIMEOUT ?= 5
FUZZ_TARGETS ?= fuzz_profile_load fuzz_item_record fuzz_item_clipboard fuzz_settings_record \
                fuzz_tips_file fuzz_instance_message fuzz_find_history fuzz_cli_args
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTRELLE_GUI=OFF -DKESTRELLE_TESTS=OFF -DKESTRELLE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p fuzz-out/$$t/corpus; \
	  findings=""; [ -d tests/fixtures/fuzz/$$t ] && findings=tests/fixtures/fuzz/$$t; \
	  dict=""; [ -f fuzz/dict/$$t.dict ] && dict=-dict=fuzz/dict/$$t.dict; \
	  echo "== $$t: $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/bin/$$t $$dict -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) -rss_limit_mb=2048 \
	    -artifact_prefix=fuzz-out/$$t/ fuzz-out/$$t/corpus fuzz/corpus/$$t $$findings \
	    > fuzz-out/$$t/log.txt 2>&1 || failed="$$failed $$t"; \
	  tail -n 1 fuzz-out/$$t/log.txt; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: findings in:$$failed (see fuzz-out/<target>/)"; exit 1; fi

bench: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRELLE_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	for b in $(BUILD)/bin/bench_*; do $$b; done

# Lays out every C++ file by .clang-format.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
