# The two entry points: `make demo` plays the bundled sample project,
# `make test` builds with sanitizers and runs every test.
JOBS ?= $(shell nproc)

.PHONY: deps demo test release asan bench screenshots package schemas clean

deps:
	@scripts/install-deps

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target eightworlds

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

demo: release
	scripts/demo build/release/app/eightworlds build/demo-data

test: asan
	ctest --preset asan -j $(JOBS) --output-on-failure

# Each program also writes its results as JSON; the table at the end holds
# every ratio the engine is held to. The frame loop repeats most: its
# 100,000-object figures move the most from run to run.
BENCH_OUT = build/bench
bench: release
	cmake --build --preset release -j $(JOBS) --target frame_loop scene_load nrbf_codec prefs_flush physics drawing rendering_pass push_action walking object_memory
	mkdir -p $(BENCH_OUT)
	for b in frame_loop scene_load prefs_flush physics drawing rendering_pass push_action walking object_memory; do \
	  reps=3; [ $$b = frame_loop ] && reps=9; \
	  build/release/bench/$$b --benchmark_repetitions=$$reps --benchmark_report_aggregates_only=true \
	    --benchmark_enable_random_interleaving=true \
	    --benchmark_out=$(BENCH_OUT)/$$b.json --benchmark_out_format=json || exit 1; \
	done
	build/release/bench/nrbf_codec --benchmark_out=$(BENCH_OUT)/nrbf_codec.json --benchmark_out_format=json
	python3 bench/summary $(BENCH_OUT)

# A Debian package of the engine (see the README's "A game of its own"),
# written to build/release/eightworlds_VERSION_amd64.deb.
package: release
	cd build/release && cpack -G DEB

# JSON Schemas for editors, where the files of game/ name them.
schemas: release
	build/release/app/eightworlds schema --out game/schemas

# The README's pictures, drawn offscreen by the play command on fresh data.
screenshots: release
	scripts/screenshots build/release/app/eightworlds

clean:
	rm -rf build
