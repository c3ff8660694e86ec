// Reproducible pseudo-random bytes for the benchmark corpora: web-page text
// that holds none of the virus's signatures, and the random numbers behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small generator whose sequence is the same on every platform and library,
// so that a seed names one corpus.
class CorpusRandom {
  public:
    explicit CorpusRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // Uniform in 0 to n - 1.
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
    // True with the given chance in percent.
    bool Percent(unsigned chance) { return Below(100) < chance; }
    // Log-normal: the median and the spread of the natural logarithm.
    double LogNormal(double median, double sigma);

  private:
    std::uint64_t state_;
};

// Lines of HTML and script text to draw file contents from, made once per seed.
class PageText {
  public:
    explicit PageText(CorpusRandom& random);
    // Appends lines until the text has at least `size` bytes, then cuts it there.
    void AppendPage(CorpusRandom& random, std::size_t size, std::string& out) const;
    // One line of more than 10,000 bytes, as minified script and inline data are.
    std::string LongLine(CorpusRandom& random) const;

  private:
    std::vector<std::string> lines_;
};
