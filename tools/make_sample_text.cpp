// Turns a sample-issue source (plain text with LF line ends, as an editor keeps it) into the bytes
// of a TRS-80 text file: the line ends the reader expects, block graphics, other codes, and the
// 1Ah end-of-file byte the TRS-80's editors wrote.
//
// Usage: make_sample_text SOURCE OUTPUT crlf|cr eof|no-eof
//
// Markup in the source:
//   {xHH}     the byte HH (two hex digits), e.g. {x07} for the bell
//   {{        a "{"
//   {blocks}  starts a picture in TRS-80 block graphics, ended by a line {end}. Its lines are
//             pixel rows: "#" is a lit block, anything else an empty one. Each three rows become
//             one text line and each two columns one character, code 128 + its block bits (bit 0
//             top left, 1 top right, 2 middle left, 3 middle right, 4 bottom left, 5 bottom
//             right); empty characters at the end of a text line are left out.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vortlen {
namespace {

constexpr char kEndOfFile = '\x1a';
constexpr int kBlockCodeBase = 128;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error(std::string("not a hex digit: ") + c);
}

// One source line with its markup replaced by the bytes it stands for.
std::string expand_markup(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '{') {
            out += line[i];
        } else if (line.substr(i, 2) == "{{") {
            out += '{';
            i += 1;
        } else if (line.size() >= i + 5 && line[i + 1] == 'x' && line[i + 4] == '}') {
            out += static_cast<char>(hex_value(line[i + 2]) * 16 + hex_value(line[i + 3]));
            i += 4;
        } else {
            throw std::runtime_error("unknown markup in: " + std::string(line));
        }
    }
    return out;
}

bool lit(const std::vector<std::string>& rows, std::size_t row, std::size_t column) {
    return row < rows.size() && column < rows[row].size() && rows[row][column] == '#';
}

// The character for the 2 x 3 blocks whose top-left block is at (row, column).
int block_bits(const std::vector<std::string>& rows, std::size_t row, std::size_t column) {
    int bits = 0;
    for (int block = 0; block < 6; ++block) {
        if (lit(rows, row + block / 2, column + block % 2)) bits |= 1 << block;
    }
    return bits;
}

// The text lines of a block picture given as pixel rows.
std::vector<std::string> block_lines(const std::vector<std::string>& rows) {
    std::size_t width = 0;
    for (const std::string& row : rows) width = std::max(width, row.size());
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < rows.size(); row += 3) {
        std::string line;
        for (std::size_t column = 0; column < width; column += 2) {
            line += static_cast<char>(kBlockCodeBase + block_bits(rows, row, column));
        }
        while (!line.empty() && line.back() == static_cast<char>(kBlockCodeBase)) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Every line of the source as the bytes of one text line, without its line end.
std::vector<std::string> text_lines(std::istream& source) {
    std::vector<std::string> lines;
    std::optional<std::vector<std::string>> picture;
    for (std::string line; std::getline(source, line);) {
        if (picture && line == "{end}") {
            for (std::string& text : block_lines(*picture)) lines.push_back(std::move(text));
            picture.reset();
        } else if (picture) {
            picture->push_back(line);
        } else if (line == "{blocks}") {
            picture.emplace();
        } else {
            lines.push_back(expand_markup(line));
        }
    }
    if (picture) throw std::runtime_error("{blocks} without {end}");
    return lines;
}

std::string file_bytes(const std::vector<std::string>& lines, std::string_view line_end,
                       bool end_of_file_byte) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + std::string(line_end);
    if (end_of_file_byte) bytes += kEndOfFile;
    return bytes;
}

int run(std::string_view source_path, std::string_view output_path, std::string_view ends,
        std::string_view eof) {
    if ((ends != "crlf" && ends != "cr") || (eof != "eof" && eof != "no-eof")) {
        std::cerr << "usage: make_sample_text SOURCE OUTPUT crlf|cr eof|no-eof\n";
        return 2;
    }
    std::ifstream source{std::string(source_path)};
    if (!source) throw std::runtime_error("cannot read " + std::string(source_path));
    const std::string bytes =
        file_bytes(text_lines(source), ends == "crlf" ? "\r\n" : "\r", eof == "eof");
    std::ofstream out(std::string(output_path), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + std::string(output_path));
    return 0;
}

}  // namespace
}  // namespace vortlen

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: make_sample_text SOURCE OUTPUT crlf|cr eof|no-eof\n";
        return 2;
    }
    try {
        return vortlen::run(argv[1], argv[2], argv[3], argv[4]);
    } catch (const std::exception& error) {
        std::cerr << "make_sample_text: " << error.what() << "\n";
        return 1;
    }
}
