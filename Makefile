# The two entry points: `make demo` plays the bundled sample project,
# `make test` builds with sanitizers and runs every test.
JOBS ?= $(shell nproc)

.PHONY: deps demo test release asan bench clean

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
	cmake --build --preset release -j $(JOBS) --target frame_loop scene_load nrbf_codec physics push_action
	build/release/bench/frame_loop
	build/release/bench/scene_load
	build/release/bench/nrbf_codec
	build/release/bench/physics
	build/release/bench/push_action

clean:
	rm -rf build
