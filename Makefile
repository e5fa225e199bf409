# The front door: `make test`, `make bench`, `make run`.
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
FUZZ  ?= build-fuzz
BENCH ?= build-bench
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTLEN_WERROR=ON

.PHONY: all deps build test test-asan bench run install fuzz clean

all: build

deps:
	@bash scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The whole suite, then the unit tests again under AddressSanitizer and UBSan.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

test-asan: deps
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVORTLEN_WERROR=ON -DVORTLEN_SANITIZE=ON -DVORTLEN_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -E '^e2e_'

bench: deps
	@cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DVORTLEN_WERROR=ON >/dev/null
	@cmake --build $(BENCH) -j $(JOBS)
	$(BENCH)/vortlen_bench
	@for s in bench/*.sh; do [ ! -f "$$s" ] || bash "$$s" $(BENCH) || exit 1; done

run: build
	cd samples/issue && ../../$(BUILD)/vortlen

install: build
	cmake --install $(BUILD)

fuzz: deps
	@cmake -S . -B $(FUZZ) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORTLEN_FUZZ=ON -DVORTLEN_BENCH=OFF -DVORTLEN_HOSTS=OFF >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzzers

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) $(BENCH)
