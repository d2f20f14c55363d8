# make run   build everything and start the platform server with its demo data and the programs
# make test  build everything and run the whole test suite (GUI tests under Xvfb)
# make fixtures  the model fixture packages of every discipline, in $(BUILD)/fixtures

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench fixtures clean

all: build

deps:
	@scripts/deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS) --timeout 900

run: build
	@scripts/run.sh $(BUILD)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@scripts/bench.sh $(BUILD)

fixtures: build
	$(BUILD)/bin/ModelFixtureGen --kind all --out $(BUILD)/fixtures

clean:
	rm -rf $(BUILD)
