#!/usr/bin/env python3
"""The functions of the web module that may be on the stack while the program waits, for
Asyncify to instrument (-sASYNCIFY_ONLY) and no others.

    waiting_functions.py list MODULE.js OUT.txt [PATTERN...]
    waiting_functions.py check MODULE.js BUILT.wasm

MODULE.js is the program linked with its function names kept, beside its MODULE.wasm (the
script says which of the module's imports are which, as emscripten may have shortened their
names in the module). A function may be on the stack during a wait when it calls, directly or
through others, an import that suspends the program (an EM_ASYNC_JS wait of the web host, or
one of emscripten's own). A call that may throw goes through an invoke_* import that calls back
into the module the function the call names by its place in the table: where that place is a
constant, that function is called. A call through a function pointer or a virtual function
(call_indirect, or an invoke_* of a place that is no constant) is taken to reach every function
of the table whose type fits: more than the program ever calls there, never less.

`list` writes to OUT.txt one name a line, as -sASYNCIFY_ONLY=@OUT.txt reads them (as_pattern
says how a name is written there), less the names the PATTERNs match ('*' matching anything):
the parts the build knows never to be on the stack during a wait.

`check` fails unless BUILT.wasm, the module built with the list, has the functions of MODULE.wasm
(as many of them): a function the list was not made from would not be instrumented.

Both exit 1 on a module they cannot read; `list` also when the module holds no waiting import
at all (the list would be empty and the build wrong).
"""
import fnmatch
import re
import sys

# The imports that suspend the program: EM_ASYNC_JS functions and emscripten's own waits, as
# emscripten lists them for Asyncify.
SUSPENDING = ['__asyncjs__*', 'emscripten_sleep', 'emscripten_wget', 'emscripten_wget_data',
              'emscripten_idb_*', 'emscripten_scan_registers', 'emscripten_lazy_load_code',
              'emscripten_fiber_swap', 'SDL_Delay', '_emval_await', '_dlopen_js',
              '__wasi_fd_sync', 'fd_sync']


class Reader:
    def __init__(self, data, at=0):
        self.data = data
        self.at = at

    def byte(self):
        value = self.data[self.at]
        self.at += 1
        return value

    def leb(self, signed=False):
        result = shift = 0
        while True:
            value = self.byte()
            result |= (value & 0x7F) << shift
            shift += 7
            if value < 0x80:
                if signed and value & 0x40:
                    result -= 1 << shift
                return result

    def u32(self):
        return self.leb()

    def s32(self):
        return self.leb(signed=True)

    def skip_leb(self):
        while self.byte() & 0x80:
            pass

    def name(self):
        size = self.u32()
        text = self.data[self.at:self.at + size].decode('utf-8', 'replace')
        self.at += size
        return text

    def valtypes(self):
        return tuple(self.byte() for _ in range(self.u32()))


VALUE_TYPES = (0x7F, 0x7E, 0x7D, 0x7C, 0x7B, 0x70, 0x6F)


# The stack effect (values taken, values left) of the instructions without a type of their own.
EFFECTS = {0x01: (0, 0), 0x0D: (1, 0), 0x1A: (1, 0), 0x1B: (3, 1), 0x1C: (3, 1),
           0x20: (0, 1), 0x21: (1, 0), 0x22: (1, 1), 0x23: (0, 1), 0x24: (1, 0), 0x25: (1, 1),
           0x26: (2, 0), 0x3F: (0, 1), 0x40: (1, 1), 0x41: (0, 1), 0x42: (0, 1), 0x43: (0, 1),
           0x44: (0, 1), 0x45: (1, 1), 0x50: (1, 1), 0xD0: (0, 1), 0xD1: (1, 1), 0xD2: (0, 1)}
for op in range(0x28, 0x36):
    EFFECTS[op] = (1, 1)  # loads
for op in range(0x36, 0x3F):
    EFFECTS[op] = (2, 0)  # stores
for first, last, effect in ((0x46, 0x4F, (2, 1)), (0x51, 0x66, (2, 1)), (0x67, 0x69, (1, 1)),
                            (0x6A, 0x78, (2, 1)), (0x79, 0x7B, (1, 1)), (0x7C, 0x8A, (2, 1)),
                            (0x8B, 0x91, (1, 1)), (0x92, 0x98, (2, 1)), (0x99, 0x9F, (1, 1)),
                            (0xA0, 0xA6, (2, 1)), (0xA7, 0xC4, (1, 1))):
    for op in range(first, last + 1):
        EFFECTS[op] = effect
BULK_EFFECTS = {8: (3, 0), 9: (0, 0), 10: (3, 0), 11: (3, 0), 12: (3, 0), 13: (0, 0), 14: (3, 0),
                15: (2, 1), 16: (0, 1), 17: (3, 0)}


def calls_in(code, end, types, function_type, results_of_function):
    """The calls of one function body: (callee, first argument when it is a constant) for each
    direct call, and the type index of each indirect call."""
    direct, indirect = [], []
    for _ in range(code.u32()):  # the locals
        code.u32()
        code.byte()
    # The values on the stack, each the constant it is or None; the height where each block
    # began, the values it leaves, and whether the rest of it is unreachable.
    # The function's body is the outermost block.
    stack, blocks = [], [[0, results_of_function, True]]

    def out_of_step():
        return ValueError('an instruction whose stack effect is not the one assumed here')

    def take(count):
        floor, _, reachable = blocks[-1]
        if reachable and len(stack) - floor < count:
            raise out_of_step()
        values = stack[max(floor, len(stack) - count):]
        del stack[max(floor, len(stack) - count):]
        return [None] * (count - len(values)) + values

    def unreachable():
        del stack[blocks[-1][0]:]
        blocks[-1][2] = False

    def close_branch():
        floor, results, reachable = blocks[-1]
        if reachable and len(stack) != floor + results:
            raise out_of_step()
        del stack[floor:]

    def block_results():
        first = code.data[code.at]
        if first == 0x40:
            code.at += 1
            return 0
        if first in VALUE_TYPES:
            code.at += 1
            return 1
        return len(types[code.s32()][1])  # a type's index

    while code.at < end:
        op = code.byte()
        if op in (0x02, 0x03):
            blocks.append([len(stack), block_results(), True])
        elif op == 0x04:
            take(1)
            blocks.append([len(stack), block_results(), True])
        elif op == 0x05:  # else
            close_branch()
            blocks[-1][2] = True
        elif op == 0x0B:  # end
            close_branch()
            results = blocks.pop()[1]
            stack.extend([None] * results)
        elif op == 0x0C:
            code.u32()
            unreachable()
        elif op == 0x0E:
            for _ in range(code.u32() + 1):
                code.u32()
            unreachable()
        elif op in (0x00, 0x0F):  # unreachable, return
            unreachable()
        elif op == 0x10:
            callee = code.u32()
            params, results = types[function_type[callee]]
            arguments = take(len(params))
            direct.append((callee, arguments[0] if arguments else None))
            stack.extend([None] * len(results))
        elif op == 0x11:
            type_index = code.u32()
            code.u32()
            params, results = types[type_index]
            take(len(params) + 1)
            indirect.append(type_index)
            stack.extend([None] * len(results))
        elif op in (0x12, 0x13):
            raise ValueError('tail calls are not expected in this module')
        elif op == 0xFC:
            sub = code.u32()
            if sub in (8, 12, 14):
                code.u32()
                code.u32()
            elif sub in (9, 13, 15, 16, 17):
                code.u32()
            elif sub == 10:
                code.at += 2
            elif sub == 11:
                code.at += 1
            elif sub > 17:
                raise ValueError(f'unknown instruction 0xfc {sub}')
            taken, left = BULK_EFFECTS.get(sub, (1, 1))
            take(taken)
            stack.extend([None] * left)
        elif op == 0xFD:
            raise ValueError('SIMD is not expected in this module')
        elif op in EFFECTS:
            constant = None
            if op in (0x0D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0xD2):
                code.u32()
            elif op == 0x1C:
                for _ in range(code.u32()):
                    code.byte()
            elif 0x28 <= op <= 0x3E:
                code.u32()
                code.u32()
            elif op in (0x3F, 0x40, 0xD0):
                code.byte()
            elif op == 0x41:
                constant = code.s32()
            elif op == 0x42:
                code.skip_leb()
            elif op == 0x43:
                code.at += 4
            elif op == 0x44:
                code.at += 8
            taken, left = EFFECTS[op]
            take(taken)
            stack.extend([constant] * left)
        else:
            raise ValueError(f'unknown instruction {op:#x}')
    if blocks:
        raise out_of_step()
    return direct, indirect


def analyse(data):
    if data[:4] != b'\0asm':
        raise ValueError('not a WebAssembly module')
    types, imports, functions, table, bodies, names = [], [], [], {}, [], {}
    reader = Reader(data, 8)
    while reader.at < len(data):
        section = reader.byte()
        size = reader.u32()
        end = reader.at + size
        if section == 1:
            for _ in range(reader.u32()):
                reader.byte()  # 0x60
                types.append((reader.valtypes(), reader.valtypes()))
        elif section == 2:
            for _ in range(reader.u32()):
                reader.name()
                field = reader.name()
                kind = reader.byte()
                if kind == 0:
                    imports.append((field, reader.u32()))
                elif kind == 1:
                    reader.byte()
                    limits = reader.byte()
                    reader.u32()
                    if limits & 1:
                        reader.u32()
                elif kind == 2:
                    limits = reader.byte()
                    reader.u32()
                    if limits & 1:
                        reader.u32()
                else:
                    reader.at += 2
        elif section == 3:
            functions = [reader.u32() for _ in range(reader.u32())]
        elif section == 9:
            for _ in range(reader.u32()):
                flags = reader.u32()
                if flags not in (0, 2):
                    raise ValueError(f'element segment of kind {flags} is not expected')
                if flags == 2:
                    reader.u32()
                if reader.byte() != 0x41:
                    raise ValueError('an element segment at an offset that is not a constant')
                offset = reader.s32()
                if reader.byte() != 0x0B:
                    raise ValueError('an element segment at an offset that is not a constant')
                if flags == 2:
                    reader.byte()
                for slot in range(reader.u32()):
                    table[offset + slot] = reader.u32()
        elif section == 10:
            for _ in range(reader.u32()):
                body_size = reader.u32()
                bodies.append((reader.at, reader.at + body_size))
                reader.at += body_size
        elif section == 0:
            if reader.name() == 'name':
                while reader.at < end:
                    kind = reader.byte()
                    sub_end = reader.u32()
                    sub_end += reader.at
                    if kind == 1:
                        for _ in range(reader.u32()):
                            index = reader.u32()
                            names[index] = reader.name()
                    reader.at = sub_end
        reader.at = end
    return types, imports, functions, table, bodies, names


def imported_names(script):
    """What the script gives the module under each import's name, where it shortened them."""
    found = re.search(r'var asmLibraryArg\s*=\s*\{([^}]*)\}', script)
    if not found:
        return {}
    return dict(re.findall(r'"?([\w$]+)"?\s*:\s*([\w$]+)', found.group(1)))


def is_suspending(name):
    return any(fnmatch.fnmatchcase(name, p) or fnmatch.fnmatchcase(name, '_' + p)
               for p in SUSPENDING)


def waiting_functions(data, script):
    types, imports, functions, table, bodies, names = analyse(data)
    given = imported_names(script)
    imports = [(given.get(field, field), type_index) for field, type_index in imports]
    shape = lambda type_index: types[type_index]
    count = len(imports)
    function_type = [type_index for _, type_index in imports] + functions
    suspending = {i for i, (field, _) in enumerate(imports) if is_suspending(field)}
    if not suspending:
        raise ValueError('the module imports nothing that suspends the program')
    # The table's functions by their type; an invoke_* import calls the function its first
    # argument names with the rest of its arguments.
    by_shape = {}
    for index in set(table.values()):
        by_shape.setdefault(shape(function_type[index]), []).append(index)
    invoked = {}
    for i, (field, type_index) in enumerate(imports):
        if field.startswith('invoke_'):
            params, results = shape(type_index)
            invoked[i] = by_shape.get((params[1:], results), [])
    callers = {}
    for number, (start, end) in enumerate(bodies):
        function = count + number
        own_results = len(types[function_type[function]][1])
        direct, indirect = calls_in(Reader(data, start), end, types, function_type, own_results)
        callees = set()
        for callee, first in direct:
            callees.add(callee)
            if callee in invoked:
                # A call that may throw names its callee by its place in the table, most often
                # as a constant.
                callees.update([table[first]] if first in table else invoked[callee])
        for type_index in indirect:
            callees.update(by_shape.get(shape(type_index), ()))
        for callee in callees:
            callers.setdefault(callee, set()).add(function)
    reached, pending = set(), list(suspending)
    while pending:
        for caller in callers.get(pending.pop(), ()):
            if caller not in reached:
                reached.add(caller)
                pending.append(caller)
    unnamed = [f for f in reached if f not in names]
    if unnamed:
        raise ValueError(f'{len(unnamed)} waiting functions have no name (link with names kept)')
    return sorted(names[f] for f in reached), len(bodies)


# The longest pattern written: emscripten hands the whole list to wasm-opt as one argument, which
# the system caps at 128 KiB, and the longest names (functions of templates of lambdas) run to
# thousands of characters.
MAX_PATTERN = 400


def as_pattern(name):
    """The name as emscripten's list takes it: whole, or else the part of it that ends before
    the first character the list would misread, or past MAX_PATTERN characters, followed by a
    '*' that matches the rest (and so any other function whose name begins so: instrumented
    too, which is harmless). Emscripten reads ". ? #" in a list as " , &"; wasm-opt reads '*'
    as "anything" (and cannot match it in the middle of a pattern); and an item of the list must
    keep its brackets balanced, so the part ends where every bracket opened in it is closed."""
    cut = min([name.index(c) for c in '.?#*' if c in name] + [len(name)])
    if cut == len(name) <= MAX_PATTERN:
        return name
    limit = min(cut, MAX_PATTERN)
    depth = 0
    end = 0
    for at, c in enumerate(name[:limit]):
        if c in '(<[{':
            depth += 1
        elif c in ')>]}':
            depth -= 1
        if depth == 0:
            end = at + 1
    return name[:end] + '*'


def matches(pattern, name):
    return re.fullmatch('.*'.join(re.escape(part) for part in pattern.split('*')), name) is not None


def read(path, mode='rb'):
    with open(path, mode) as file:
        return file.read()


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ('list', 'check'):
        sys.exit('usage: waiting_functions.py list MODULE.js OUT.txt [PATTERN...]\n'
                 '       waiting_functions.py check MODULE.js BUILT.wasm')
    command, script_path, out = sys.argv[1:4]
    module_path = re.sub(r'\.js$', '', script_path) + '.wasm'
    try:
        module = read(module_path)
        if command == 'check':
            made_from = len(analyse(module)[4])
            built = len(analyse(read(out))[4])
            if built != made_from:
                sys.exit(f'waiting_functions.py: {out} has {built} functions, the module its '
                         f'list of waiting functions was made from {made_from}')
            return
        listed, total = waiting_functions(module, read(script_path, 'r'))
    except (OSError, ValueError, IndexError) as error:
        sys.exit(f'waiting_functions.py: {script_path}: {error}')
    never = sys.argv[4:]
    kept = [name for name in listed if not any(matches(p, name) for p in never)]
    with open(out, 'w') as file:
        file.write(''.join(pattern + '\n' for pattern in sorted({as_pattern(n) for n in kept})))
    print(f'waiting_functions.py: {len(kept)} of {total} functions instrumented: '
          f'{len(listed)} may be on the stack while the program waits, '
          f'{len(listed) - len(kept)} of them never are')


if __name__ == '__main__':
    main()
