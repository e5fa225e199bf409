// Reading every line of a 1 MB article, as the article viewer reads it: from a file, through the
// 128-byte blocks. Compare its bytes per second with BM_MemcpyBitmap of the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "console/text_file.h"
#include "source/fd_source.h"

namespace vortlen {
namespace {

constexpr std::size_t kArticleBytes = 1 << 20;

// About 1 MB of lines of 0 to 120 printable characters, ended by CR or CR LF at random.
std::string article_text() {
    std::mt19937 random(20240601u);
    std::uniform_int_distribution<int> length(0, 120);
    std::uniform_int_distribution<int> character(32, 126);
    std::bernoulli_distribution with_line_feed(0.5);
    std::string text;
    text.reserve(kArticleBytes + 128);
    while (text.size() < kArticleBytes) {
        const int line_chars = length(random);
        for (int i = 0; i < line_chars; ++i) text += static_cast<char>(character(random));
        text += with_line_feed(random) ? "\r\n" : "\r";
    }
    text.resize(kArticleBytes);
    return text;
}

// The article written to a file under /tmp for the length of one benchmark.
class ArticleFile {
public:
    ArticleFile() {
        if (const int fd = mkstemp(path_.data()); fd >= 0) {
            const std::string text = article_text();
            size_bytes_ = text.size();
            const bool written =
                ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            if (!written) size_bytes_ = 0;
        }
    }
    ~ArticleFile() { ::unlink(path_.c_str()); }
    ArticleFile(const ArticleFile&) = delete;
    ArticleFile& operator=(const ArticleFile&) = delete;

    const std::string& path() const { return path_; }
    std::size_t size_bytes() const { return size_bytes_; }

private:
    std::string path_ = "/tmp/vortlen-article-XXXXXX";
    std::size_t size_bytes_ = 0;
};

void BM_ReadLinesOf1MbFile(benchmark::State& state) {
    const ArticleFile article;
    if (article.size_bytes() != kArticleBytes) {
        state.SkipWithError("could not write the article file");
        return;
    }
    for (auto _ : state) {
        const int fd = ::open(article.path().c_str(), O_RDONLY | O_CLOEXEC);
        TextReader reader(std::make_unique<FdSource>(fd), "ARTICLE.TXT", 1);
        std::size_t chars = 0;
        while (!reader.at_end()) chars += reader.read_line(2).size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kArticleBytes));
}
BENCHMARK(BM_ReadLinesOf1MbFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vortlen
