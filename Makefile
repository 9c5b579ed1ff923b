# Marvolt: `make run` and `make test` do all the set-up on a fresh Debian 12.

BUILD ?= build
JOBS  ?= 2
SUDO  := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Every Debian package the build, the tests and the benchmarks need.
BUILD_PKGS := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
              libgtkmm-3.0-dev libwebkit2gtk-4.1-dev
TEST_PKGS  := xvfb xauth openbox xdotool x11-utils imagemagick fonts-liberation libxtst-dev
BENCH_PKGS := galculator x11-apps
SKIN_PKGS  := python3-cairo fonts-dejavu-core librsvg2-bin

.PHONY: all deps bench-deps build run test bench clean skin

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

deps:
	$(call install_missing,$(BUILD_PKGS) $(TEST_PKGS))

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

bench: build bench-deps
	$(BUILD)/bench/numbertext_bench

# Redraws the committed skin picture, its 2x rendering and the 32 x 32 icon.
skin:
	$(call install_missing,$(SKIN_PKGS))
	/usr/bin/python3 resources/skin.py resources
	rsvg-convert -w 32 -h 32 resources/marvolt.svg -o resources/marvolt-32.png

clean:
	rm -rf $(BUILD)
