# Marvolt: `make run` and `make test` do all the set-up on a fresh Debian 12.
# The builds are the CMake presets of CMakePresets.json.

JOBS ?= 2
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Every Debian package the build, the tests and the other targets need.
BUILD_PKGS   := cmake g++ make pkg-config dpkg-dev libgtk-3-dev libwebkit2gtk-4.1-dev \
                fonts-liberation
# The web engine's sandbox, which the strip needs to show its page.
RUN_PKGS     := bubblewrap xdg-dbus-proxy
TEST_PKGS    := libgtest-dev libgmock-dev libsoup-3.0-dev libxext-dev libxtst-dev xvfb xauth openbox \
                picom xcompmgr mutter xdotool x11-utils imagemagick clang-format dbus-daemon man-db iproute2
FUZZ_PKGS    := clang libclang-rt-dev
BENCH_PKGS   := libbenchmark-dev galculator x11-apps libgtkmm-3.0-dev
PACKAGE_PKGS := lintian
SKIN_PKGS    := python3-cairo fonts-dejavu-core librsvg2-bin
# The translations: msgfmt and the metainfo's rules to build them, the
# Slovak locale's sources and the desktop files' checkers to test them.
BUILD_PKGS   += gettext appstream
TEST_PKGS    += locales desktop-file-utils
# The accessibility buses and the AT-SPI client library the window's
# screen-reader tests read the calculator through.
TEST_PKGS    += at-spi2-core libatspi2.0-dev

.PHONY: all deps fuzz-deps build run test check-format format core sanitize fuzz-build fuzz \
        fuzz-smoke bench soak package skin pot clean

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

# The default build compiles the tests too, so it needs the test packages;
# the program and its tests need the strip's sandbox.
deps:
	$(call install_missing,$(BUILD_PKGS) $(RUN_PKGS) $(TEST_PKGS))

fuzz-deps: deps
	$(call install_missing,$(FUZZ_PKGS))

build: deps
	cmake --preset default
	cmake --build --preset default -j$(JOBS)

# Without a display the calculator runs on a virtual one, long enough for a
# screenshot.
run: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then build/marvolt; \
	else tools/headless-run.sh build/marvolt build/marvolt-screenshot.png; fi

# Every test: the format of the sources, the unit and window tests (each
# window test program starts its own Xvfb), the core's tests under the
# sanitizers, and each fuzz target for half a minute.
test: check-format build
	ctest --preset default -j$(JOBS)
	$(MAKE) --no-print-directory sanitize
	$(MAKE) --no-print-directory fuzz-smoke

SOURCES = $(shell git ls-files '*.cpp' '*.h')

check-format: deps
	clang-format --dry-run --Werror $(SOURCES)

format: deps
	clang-format -i $(SOURCES)

# The core alone, without the toolkit.
core: deps
	cmake --preset core
	cmake --build --preset core -j$(JOBS)
	ctest --preset core -j$(JOBS)

# The core and its tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz targets, each in a build tree of its own.  Both build with
# clang, which compiles the sanitized tests in half the time g++ takes.
sanitize: fuzz-deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j$(JOBS)
	ctest --preset sanitize -j$(JOBS)

FUZZ_BUILD   := build-fuzz
FUZZ_TARGETS := parse_number key_script pasted_amount

fuzz-build: fuzz-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)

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

# The number-text and skin micro-benchmarks, then the desktop benchmark (start-up
# time, memory and idle load next to its peers, and the wake-ups with the
# strip's page shown, on a private Xvfb and under a session bus of its own,
# as on a desktop; a few minutes).
bench: deps
	$(call install_missing,$(BENCH_PKGS))
	cmake --preset default -DMARVOLT_BENCH=ON
	cmake --build --preset default -j$(JOBS)
	build/bench/numbertext_bench
	build/bench/skin_bench
	cd build && dbus-run-session -- bench/desktop/desktop_bench ./marvolt

# 20,000 random clicks and keys on the real window on a private Xvfb, a few
# minutes; fails on a crash or on memory growth.  Not part of `make test`.
soak: deps
	cmake --preset default -DMARVOLT_SOAK=ON
	cmake --build --preset default -j$(JOBS)
	cd build && soak/marvolt_soak ./marvolt

# The Debian package build/marvolt_VERSION_ARCH.deb (dpkg-shlibdeps finds its
# library dependencies), checked by Debian's own checker: an error or a
# warning fails, the info tags are shown.
package: build
	$(call install_missing,$(PACKAGE_PKGS))
	rm -f build/marvolt_*.deb
	cd build && cpack
	lintian --pedantic --display-info --fail-on error,warning build/marvolt_*.deb

# Redraws the committed skin picture, its 2x rendering and the 32 x 32 icon.
skin:
	$(call install_missing,$(SKIN_PKGS))
	/usr/bin/python3 resources/skin.py resources
	rsvg-convert -w 32 -h 32 resources/marvolt.svg -o resources/marvolt-32.png

# Refreshes po/marvolt.pot from the sources and merges it into each
# language's catalogue; then translate what is new or fuzzy there.
pot: deps
	po/catalogue.sh update

clean:
	rm -rf build build-core build-asan build-fuzz
