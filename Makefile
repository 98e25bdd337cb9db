# The two commands a new developer needs: `make run` and `make test`.
# Both install what is missing (from Debian's archive), configure and build first.

BUILD      ?= build
JOBS       ?= $(shell nproc)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)
PLAY       := play
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test bench fuzz test-asan clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The game runs in play/, so players' files survive rebuilds; the program's own sounds and
# help are copied there only when missing, never over a file that is already there.
run: build
	@mkdir -p $(PLAY)
	@for f in assets/sounds/*.wav assets/help/Pako_Rin.html; do \
	  [ -e "$(PLAY)/$$(basename $$f)" ] || cp "$$f" "$(PLAY)/"; done
	cd $(PLAY) && ../$(BUILD)/pako_rin

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DPAKO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target pako_bench
	QT_QPA_PLATFORM=offscreen $(BUILD)/pako_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

clean:
	rm -rf $(BUILD) build-asan build-fuzz
