# make run   build everything and start the platform server with its demo data and the programs
# make test  build everything and run the whole test suite (GUI tests under Xvfb)
# make fixtures  the model fixture packages of every discipline, and two to upload, in $(BUILD)/fixtures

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

# Tests at once: twice the jobs. The suite waits (on windows, servers, the programs it starts) for most of
# its time, and as many tests as cores left the cores idle two thirds of it (docs/ARCHITECTURE-NOTES.md).
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
# Screen tests run side by side, each on a display of its own, SCREENS of them at once (three quarters of
# the test jobs, at least two): they are most of the suite's time and spend much of it waiting on their
# windows and servers, and with fewer slots the run ends waiting on them.
SCREENS ?= $(shell n=$$(( $(TEST_JOBS) * 3 / 4 )); [ $$n -ge 2 ] || n=2; echo $$n)

test: build
	printf '{"version": {"major": 1, "minor": 0}, "local": [{"screens": [{"id": "0", "slots": %s}]}]}\n' \
		$(SCREENS) > $(BUILD)/screens.json
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(TEST_JOBS) --timeout 900 \
		--repeat until-pass:2 --resource-spec-file screens.json

run: build
	@scripts/run.sh $(BUILD)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@scripts/bench.sh $(BUILD)

# Besides the demo projects' own packages (which the server already holds): a civil-works project the
# server has never seen (new-project/tj/万科城市花园1号楼（土建）-first-upload.kvx) and a new version of the
# demo civil-works project (new-version/tj/万科城市花园1号楼（土建）.kvx: its name, GUID and creation time,
# another digest), each named after its project as the upload names the version after the file.
fixtures: build
	$(BUILD)/bin/ModelFixtureGen --kind all --out $(BUILD)/fixtures
	$(BUILD)/bin/ModelFixtureGen --kind tj --variant fresh=first-upload --variant named-archive --out $(BUILD)/fixtures/new-project
	$(BUILD)/bin/ModelFixtureGen --kind tj --variant md5=5e1f0c2b9a7d4e3f8a6b0c1d2e3f4a5b --variant named-archive --out $(BUILD)/fixtures/new-version

clean:
	rm -rf $(BUILD)
