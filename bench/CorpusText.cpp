// Pseudo-random web-page text for the benchmark corpora.
#include "bench/CorpusText.h"

#include <cmath>
#include <string_view>

namespace {

// Words and tags of ordinary pages. None holds a signature or can join another
// into one; capital E and K are as rare as in ordinary pages.
constexpr std::string_view kWords[] = {
    "the",
    "and",
    "page",
    "site",
    "news",
    "index",
    "menu",
    "table",
    "width=100",
    "Osaka",
    "Kansai",
    "example",
    "Tokyo",
    "shop",
    "item",
    "price",
    "order",
    "photo",
    "gallery",
    "link",
    "home",
    "about",
    "contact",
    "var",
    "i",
    "function",
    "return",
    "if",
    "else",
    "document",
    "write",
    "window",
    "onclick",
    "style",
    "color",
    "font",
    "size=2",
    "border=0",
    "new",
    "events",
    "Kyoto",
    "edit",
    "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd",  // Shift-JIS text
    "\x93\xfa\x96\x7b",                          // Shift-JIS text
};
// The open and close tags share an index, so each line ends with the close tag that matches its
// open tag; both arrays must keep the same length and order.
constexpr std::string_view kOpenTags[] = {"<p>",    "<td>", "<div class=\"box\">",    "<li>",
                                          "<span>", "<b>",  "<a href=\"index.html\">"};
constexpr std::string_view kCloseTags[] = {"</p>",    "</td>", "</div>", "</li>",
                                           "</span>", "</b>",  "</a>"};

}  // namespace

// The state advances by a fixed step on each call, so the output depends only on the seed and the
// number of calls; every corpus byte is drawn from here, so adding or moving one call changes all
// later bytes for a seed.
std::uint64_t CorpusRandom::Next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double CorpusRandom::LogNormal(double median, double sigma) {
    // Box-Muller from two uniform numbers in (0, 1].
    const double u1 = (static_cast<double>(Next() >> 11) + 1) / 9007199254740992.0;
    const double u2 = static_cast<double>(Next() >> 11) / 9007199254740992.0;
    const double normal = std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    // A normal of 0 returns the median exactly; a normal of 1 with sigma 1.4 gives about 4.06
    // times the median.
    return median * std::exp(sigma * normal);
}

PageText::PageText(CorpusRandom& random) {
    for (int i = 0; i < 4096; ++i) {
        // Each of the 4096 lines gets 0 to 7 leading spaces, one tag pair, 2 to 31 words and a
        // CRLF ending four times in five, otherwise LF.
        std::string line(random.Below(8), ' ');
        const auto tag = random.Below(std::size(kOpenTags));
        line += kOpenTags[tag];
        const auto words = 2 + random.Below(30);
        for (std::uint64_t w = 0; w < words; ++w) {
            if (w > 0) line += ' ';
            line += kWords[random.Below(std::size(kWords))];
        }
        if (random.Percent(2)) line += " Internet Explorer";
        line += kCloseTags[tag];
        line += random.Percent(80) ? "\r\n" : "\n";
        lines_.push_back(std::move(line));
    }
}

void PageText::AppendPage(CorpusRandom& random, std::size_t size, std::string& out) const {
    const std::size_t end = out.size() + size;
    while (out.size() < end) out += lines_[random.Below(lines_.size())];
    out.resize(end);
}

std::string PageText::LongLine(CorpusRandom& random) const {
    std::string line = "var data = \"";
    // The target length is 10,000 to 69,999 bytes before the closing quote.
    const std::size_t size = 10000 + random.Below(60000);
    while (line.size() < size) {
        const auto& piece = lines_[random.Below(lines_.size())];
        // Every stored line ends in "\r\n" or "\n", so cutting at the first of these keeps the
        // long line free of breaks.
        line.append(piece, 0, piece.find_first_of("\r\n"));
    }
    return line + "\";\r\n";
}
