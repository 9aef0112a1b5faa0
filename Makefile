# The two entry points: `make demo` plays the bundled sample project,
# `make test` builds with sanitizers and runs every test.
JOBS ?= $(shell nproc)

.PHONY: deps demo test release asan bench screenshots clean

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
	ctest --preset asan -j $(JOBS)

bench: release
	cmake --build --preset release -j $(JOBS) --target frame_loop scene_load nrbf_codec physics drawing
	build/release/bench/frame_loop
	build/release/bench/scene_load
	build/release/bench/nrbf_codec
	build/release/bench/physics
	build/release/bench/drawing

# The README's pictures, drawn offscreen by the play command on fresh data.
SHOTS = docs/screenshots
screenshots: release
	rm -rf build/screenshot-data
	build/release/app/eightworlds play --scene MainMenu --frames 2 --screenshot $(SHOTS)/main-menu.png --data-dir build/screenshot-data/menu
	build/release/app/eightworlds play --scenario $(SHOTS)/level.json --frames 30 --screenshot $(SHOTS)/level.png --data-dir build/screenshot-data/level
	build/release/app/eightworlds play --scenario $(SHOTS)/options.json --frames 4 --screenshot $(SHOTS)/options.png --data-dir build/screenshot-data/options

clean:
	rm -rf build
