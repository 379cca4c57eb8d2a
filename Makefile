# Front for CMake + Ninja. `make test` and `make run` install what is missing first.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_BENCH ?= build-bench
BUILD_FUZZ ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 10
FUZZ_RUNS  ?= 10000000
FUZZ_TIME  ?= 0
MINUTES    ?= 60
CMAKE_GEN  := -G Ninja

.PHONY: all deps build test test-plain test-asan fuzz-smoke fuzz-long fuzz-seeds bench soak fuzz \
        format run sim clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_BENCH=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(BUILD_ASAN)/build.ninja:
	cmake -S . -B $(BUILD_ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVO_SANITIZE=ON

test-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

$(BUILD_FUZZ)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKORVO_FUZZ=ON -DKORVO_QT=OFF

fuzz-smoke: deps $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_all
	scripts/run-fuzz $(BUILD_FUZZ) $(FUZZ_SECONDS)

test: test-plain test-asan fuzz-smoke

fuzz: FUZZ_SECONDS = 600
fuzz: fuzz-smoke

# Every target on one core until FUZZ_RUNS inputs each (or FUZZ_TIME seconds each when given);
# the corpus grows in $(BUILD_FUZZ)/fuzz-corpus, findings land in $(BUILD_FUZZ)/fuzz-findings.
fuzz-long: deps $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_all
	FUZZ_TARGETS="$(FUZZ_TARGETS)" scripts/fuzz-long $(BUILD_FUZZ) $(FUZZ_RUNS) $(FUZZ_TIME)

# Writes the seed inputs in fuzz/corpus again from Korvo's own writers.
fuzz-seeds: deps $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_seeds
	$(BUILD_FUZZ)/fuzz/fuzz_seeds fuzz/corpus

$(BUILD_BENCH)/build.ninja:
	cmake -S . -B $(BUILD_BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKORVO_BENCH=ON -DKORVO_QT=ON

bench: deps $(BUILD_BENCH)/build.ninja
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@for b in $(BUILD_BENCH)/bench/bench_*; do echo "== $$b"; $$b; done

# The window and korvoctl against the virtual processor under changing faults for MINUTES.
soak: deps $(BUILD_BENCH)/build.ninja
	cmake --build $(BUILD_BENCH) -j $(JOBS) --target korvo_soak
	$(BUILD_BENCH)/bench/korvo_soak --minutes $(MINUTES)

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

SCREENSHOT ?= $(CURDIR)/korvo-screenshot.png

# Only korvo and what it links: a first window does not wait for the tests (make test builds them).
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target korvo
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/src/app/korvo --simulator; \
	else \
	  echo "No display found: rendering the window offscreen instead."; \
	  QT_QPA_PLATFORM=offscreen $(BUILD)/src/app/korvo --simulator --screenshot $(SCREENSHOT) && \
	  echo "Open $(SCREENSHOT) to see it. To use Korvo, run 'make run' in a desktop session" && \
	  echo "(or set DISPLAY, e.g. under Xvfb: xvfb-run make run)."; \
	fi

sim: build
	$(BUILD)/src/sim/korvosim --port 0

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_BENCH) $(BUILD_FUZZ)
