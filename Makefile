# Marvolt: `make run` and `make test` do all the set-up on a fresh Debian 12.

BUILD ?= build
JOBS  ?= 2
SUDO  := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Every Debian package the build, the tests and the benchmarks need.
BUILD_PKGS := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
              libgtkmm-3.0-dev libwebkit2gtk-4.1-dev
TEST_PKGS  := xvfb xauth openbox xdotool x11-utils imagemagick fonts-liberation libxtst-dev
BENCH_PKGS := galculator x11-apps
PACKAGE_PKGS := dpkg-dev
SKIN_PKGS  := python3-cairo fonts-dejavu-core librsvg2-bin
FUZZ_PKGS  := clang libclang-rt-dev

.PHONY: all deps fuzz-deps bench-deps build run test bench clean skin sanitize fuzz-build fuzz fuzz-smoke soak package

all: build

# Installs only what is missing.
define install_missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "installing:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi
endef

# The build compiles the tests too, so it needs the test packages.
deps:
	$(call install_missing,$(BUILD_PKGS) $(TEST_PKGS))

fuzz-deps: deps
	$(call install_missing,$(FUZZ_PKGS))

bench-deps: deps
	$(call install_missing,$(BENCH_PKGS))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

# Without a display the calculator runs on a virtual one, long enough for a
# screenshot.
run: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then $(BUILD)/marvolt; \
	else tests/gui/headless-run.sh $(BUILD)/marvolt $(BUILD)/marvolt-screenshot.png; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory sanitize
	$(MAKE) --no-print-directory fuzz-smoke

# The core and its tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz targets, each in a build tree of its own.  Both build with
# clang, which compiles the sanitized tests in half the time g++ takes.
ASAN_BUILD   ?= build-asan
FUZZ_BUILD   ?= build-fuzz
SANITIZERS   := -fsanitize=address,undefined -fno-sanitize-recover=all
CLANG_CORE   := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMARVOLT_CORE_ONLY=ON
FUZZ_TARGETS := parse_number key_script

sanitize: fuzz-deps
	cmake -S . -B $(ASAN_BUILD) $(CLANG_CORE) -DCMAKE_BUILD_TYPE=Debug \
	    "-DCMAKE_CXX_FLAGS=-O1 -fno-omit-frame-pointer $(SANITIZERS)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZERS)"
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)

fuzz-build: fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) $(CLANG_CORE) -DMARVOLT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link $(SANITIZERS)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZERS)"
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_targets

# Runs every fuzz target at once for $(1) seconds, starting from its
# committed corpus fuzz/corpus/TARGET, which it only reads.  What it adds
# goes to $(FUZZ_BUILD)/$(2)/TARGET, a failing input to $(FUZZ_BUILD)/artifacts.
define run_fuzz
	@cd $(FUZZ_BUILD) && mkdir -p artifacts && pids= && \
	for t in $(FUZZ_TARGETS); do \
	    mkdir -p $(2)/$$t; \
	    ./fuzz/fuzz_$$t -max_total_time=$(1) -timeout=10 -artifact_prefix=artifacts/$$t- \
	        $(2)/$$t $(CURDIR)/fuzz/corpus/$$t > fuzz-$$t.log 2>&1 & pids="$$pids $$!"; \
	done; \
	set -- $(FUZZ_TARGETS); passed=0; failed=0; \
	for pid in $$pids; do \
	    if wait $$pid; then passed=$$((passed + 1)); echo "fuzz_$$1: $$(grep -a '^Done' fuzz-$$1.log)"; \
	    else failed=$$((failed + 1)); tail -n 60 fuzz-$$1.log; echo "fuzz_$$1 FAILED: $(FUZZ_BUILD)/fuzz-$$1.log"; fi; \
	    shift; \
	done; \
	echo "fuzz: $$passed passed, $$failed failed"; [ $$failed -eq 0 ]
endef

# Ten minutes a target; the corpus it grows is kept between runs.
fuzz: fuzz-build
	$(call run_fuzz,600,corpus)

# Half a minute a target from the committed corpus alone, for `make test`.
fuzz-smoke: fuzz-build
	rm -rf $(FUZZ_BUILD)/smoke
	$(call run_fuzz,30,smoke)

# The number-text micro-benchmarks, then the desktop benchmark (start-up
# time, memory and idle processor time next to galculator and xcalc, on a
# private Xvfb; about three minutes).
bench: build bench-deps
	$(BUILD)/bench/numbertext_bench
	cmake -S bench/desktop -B $(BUILD)/bench-desktop -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)/bench-desktop -j$(JOBS)
	cd $(BUILD) && bench-desktop/desktop_bench ./marvolt

# 20,000 random clicks and keys on the real window on a private Xvfb, a few
# minutes; fails on a crash or on memory growth.  Not part of `make test`.
soak: build
	cmake -S soak -B $(BUILD)/soak -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)/soak -j$(JOBS)
	cd $(BUILD) && soak/marvolt_soak ./marvolt $(CURDIR)/MainDlg.ui

# The Debian package $(BUILD)/marvolt_VERSION_ARCH.deb (dpkg-shlibdeps,
# from dpkg-dev, finds its library dependencies).
package: build
	$(call install_missing,$(PACKAGE_PKGS))
	cd $(BUILD) && cpack

# Redraws the committed skin picture, its 2x rendering and the 32 x 32 icon.
skin:
	$(call install_missing,$(SKIN_PKGS))
	/usr/bin/python3 resources/skin.py resources
	rsvg-convert -w 32 -h 32 resources/marvolt.svg -o resources/marvolt-32.png

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
