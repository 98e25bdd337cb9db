# The two commands a new developer needs: `make run` and `make test`.
# Both install what is missing (from Debian's archive), configure and build first.
# `make install` (PREFIX, DESTDIR) and `make package` (a .deb in build/) make it a desktop program.

BUILD      ?= build
JOBS       ?= $(shell nproc)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)
PLAY       := play
PREFIX     ?= /usr/local
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test format install package bench fuzz test-asan clean

all: build

deps:
	@scripts/install-deps

# WERROR=ON turns compiler warnings into errors (CI builds so); a family's `make run` on a
# newer compiler still builds.
WERROR ?= OFF
build: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAKO_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

# The players' files of a developer's games stay in play/, so they survive rebuilds; the
# program reads its sounds and help from assets/.
run: build
	$(BUILD)/pako-rin --folder $(PLAY)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Rewrites every tracked C++ file in the checked-in .clang-format style (make test checks it).
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i --style=file

# bin/pako-rin, share/pako-rin/ (sounds, help), the desktop entry, icons, metainfo and man page
# under PREFIX; DESTDIR puts the whole tree under another root (for packaging).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same tree under /usr: build/pako-rin_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# The benchmarks get a Release build of their own, so that the build `make test` uses keeps its
# type; the figures (every repetition and the aggregates) land in build/bench.json (the history's
# year and progress window in build/bench_history.json), and the
# budgets of the race tick, judged on the medians of the same run, follow the table.
BENCH_BUILD := build-bench
bench: deps
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DPAKO_BENCH=ON -DPAKO_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target pako_bench pako_bench_history
	@mkdir -p $(BUILD)
	QT_QPA_PLATFORM=offscreen $(BENCH_BUILD)/pako_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json \
	  --benchmark_repetitions=5 --benchmark_display_aggregates_only=true
	QT_QPA_PLATFORM=offscreen $(BENCH_BUILD)/pako_bench_history --benchmark_out=$(BUILD)/bench_history.json \
	  --benchmark_out_format=json --benchmark_repetitions=5 --benchmark_display_aggregates_only=true

# libFuzzer on the file readers (clang, ASan, UBSan): each target runs FUZZ_SECONDS on a copy of
# its committed seeds in build-fuzz/, and any crash, sanitizer report, timeout (10 s) or
# allocation above 64 MB fails the run; the input that did it lands in build-fuzz/artifacts/.
FUZZ_TARGETS := fuzz_player_file fuzz_review_file fuzz_high_scores
fuzz:
	@scripts/install-deps fuzz
	cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DPAKO_FUZZ=ON -DPAKO_TESTS=OFF -DPAKO_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@for t in $(FUZZ_TARGETS); do \
	  rm -rf build-fuzz/corpus/$$t build-fuzz/artifacts/$$t; \
	  mkdir -p build-fuzz/corpus/$$t build-fuzz/artifacts/$$t; \
	  cp tests/fuzz/corpus/$$t/* build-fuzz/corpus/$$t/; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  if ! build-fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 \
	       -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/$$t/ build-fuzz/corpus/$$t \
	       >build-fuzz/$$t.log 2>&1; then \
	    tail -n 60 build-fuzz/$$t.log; echo "fuzz: $$t FAILED (log: build-fuzz/$$t.log)"; exit 1; \
	  fi; \
	  grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb' build-fuzz/$$t.log; \
	  echo "fuzz: $$t corpus $$(ls tests/fuzz/corpus/$$t | wc -l) seeds -> $$(ls build-fuzz/corpus/$$t | wc -l) inputs"; \
	done

# The whole test suite under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
# Leaks that system libraries keep on purpose (fontconfig, Qt's plugin loading) may be
# suppressed in tools/lsan.supp, which names third-party libraries only.
# The build runs the test programs too (to list their tests), so it gets the same options.
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-asan: deps
	cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAKO_SANITIZE=ON -DPAKO_BENCH=ON
	$(SAN_ENV) cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SAN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz $(BENCH_BUILD)
