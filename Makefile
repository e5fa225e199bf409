# The front door: `make run`, `make install`, `make test`, `make bench`, `make fuzz`.
# `make run` and `make install` install and build only what the programs need; `make test`
# installs and builds the rest (the tests, their tools and the benchmarks).
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
FUZZ  ?= build-fuzz
BENCH ?= build-bench
WEB   ?= build-web
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTLEN_WERROR=ON

.PHONY: all programs build web test test-asan bench run install fuzz clean

all: programs

# vortlen, its window module and vortlen-shot, nothing else.
programs:
	@bash scripts/install-deps run
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DVORTLEN_TESTS=OFF -DVORTLEN_BENCH=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Everything: the programs, the tests and the benchmarks.
build:
	@bash scripts/install-deps test
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DVORTLEN_TESTS=ON -DVORTLEN_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The reader as a web page in $(WEB)/site. The glyph table comes from a native build of the
# console alone in $(WEB)/native (its tool needs FreeType); emcc runs Debian's Python and finds
# Debian's Node.js modules.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
web:
	@bash scripts/install-deps run web
	@cmake -S . -B $(WEB)/native -DCMAKE_BUILD_TYPE=Release -DVORTLEN_TESTS=OFF -DVORTLEN_BENCH=OFF -DVORTLEN_HOSTS=OFF >/dev/null
	@cmake --build $(WEB)/native -j $(JOBS) --target vortlen_console >/dev/null
	@mkdir -p $(WEB)
	@$(EMSCRIPTEN_ENV) emcmake cmake -S web -B $(WEB) -DVORTLEN_FONT_TABLE=$(abspath $(WEB))/native/generated/font_table.cpp >$(WEB)/configure.log 2>&1 || { cat $(WEB)/configure.log; exit 1; }
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB) -j $(JOBS)

# The whole suite, then the unit tests again under AddressSanitizer and UBSan.
# CTest names the tests it skipped; tests/skip_reasons.sh says why.
test: build web
	@status=0; ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) || status=$$?; \
	bash tests/skip_reasons.sh $(BUILD); exit $$status
	@$(MAKE) --no-print-directory test-asan

test-asan:
	@bash scripts/install-deps test
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVORTLEN_WERROR=ON -DVORTLEN_SANITIZE=ON -DVORTLEN_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@status=0; ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -E '^e2e_' || status=$$?; \
	bash tests/skip_reasons.sh $(ASAN); exit $$status

bench: web
	@bash scripts/install-deps bench
	@cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DVORTLEN_WERROR=ON >/dev/null
	@cmake --build $(BENCH) -j $(JOBS)
	@status=0; $(BENCH)/vortlen_bench || status=1; \
	for s in bench/*.sh; do bash "$$s" $(BENCH) || status=1; done; \
	[ $$status -eq 0 ] || echo "make bench: a target was MISSED (see above)"; exit $$status

run: programs
	cd samples/issue && ../../$(BUILD)/vortlen

install: programs
	cmake --install $(BUILD)

fuzz:
	@bash scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORTLEN_FUZZ=ON -DVORTLEN_TESTS=OFF -DVORTLEN_BENCH=OFF -DVORTLEN_HOSTS=OFF >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzzers

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) $(BENCH) $(WEB)
