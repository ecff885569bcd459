# Entry points; each installs what is missing first (see README.md).
.PHONY: all build test run bench build-time clean

all: build

build:
	@scripts/setup.sh && scripts/deps.sh build/deps && scripts/build.sh

test:
	@scripts/test.sh

run:
	@scripts/run.sh

bench:
	@scripts/bench.sh

build-time:
	@scripts/setup.sh && scripts/build-time.sh

clean:
	rm -rf build/win32 build/win64 build/time-win*
