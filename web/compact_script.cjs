// A page script as the site serves it: its comments and indentation left out, nothing else
// changed (a fifth of what the page's scripts weigh, gzip'ed, is their comments).
//   node compact_script.cjs IN.js OUT.js
// The script is read into its tokens (acorn, the parser emscripten's own tools use); they are
// written again as they stand in the source, one line feed between two where the source had a
// line break between them (so that a statement ends where it ended), one blank where it had only
// blanks or comments. A script that does not parse as a module stops the build.
'use strict';
const { readFileSync, writeFileSync } = require('fs');
const acorn = require('acorn');

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  process.stderr.write('usage: node compact_script.cjs IN.js OUT.js\n');
  process.exit(2);
}
const source = readFileSync(input, 'utf8');
let compact = '';
let last = 0;
try {
  for (const token of acorn.tokenizer(source, { ecmaVersion: 'latest', sourceType: 'module' })) {
    if (compact.length > 0 && token.start > last) {
      compact += /[\n\r\u2028\u2029]/.test(source.slice(last, token.start)) ? '\n' : ' ';
    }
    compact += source.slice(token.start, token.end);
    last = token.end;
  }
} catch (error) {
  process.stderr.write(`compact_script.cjs: ${input}: ${error.message}\n`);
  process.exit(1);
}
writeFileSync(output, `${compact}\n`);
