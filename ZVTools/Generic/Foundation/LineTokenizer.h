// Reads the first line of a plain text file and splits it into words.
#ifndef VELQUOR_LINETOKENIZER_H
#define VELQUOR_LINETOKENIZER_H

#include <cstdio>
#include <vector>

class LineTokenizer {
public:
    static constexpr int kLineSize = 4096;

    enum class Outcome { End, Comment, Line };

    LineTokenizer();
    LineTokenizer(const LineTokenizer&) = delete;
    LineTokenizer& operator=(const LineTokenizer&) = delete;

    // One line into line(): a line feed or carriage return ends it, a line keeps at most 4094
    // characters and a space, tabs become spaces. A first "#" makes it a comment (comment() is the
    // text after it); otherwise a later "#" cuts the line.
    Outcome readLine(FILE* file);
    // Splits line() at spaces, in place; gives count().
    int tokenize();
    // The number of words of the file's first line; 0 for none, an XML file, or a file that
    // cannot be read.
    int readFirstLine(const char* path);

    int capacity() const { return int(m_tokens.size()); }
    int count() const { return m_count; }
    const char* token(int index) const { return index >= 0 && index < m_count ? m_tokens[index] : nullptr; }
    const char* line() const { return m_line; }
    // The line after the tab replacement, before its comment was cut.
    const char* rawLine() const { return m_rawLine; }
    const char* comment() const { return m_comment; }

private:
    // Slots start at 20 and grow by 10; each points into m_line.
    std::vector<char*> m_tokens;
    int m_count = 0;
    char m_line[kLineSize];
    char m_rawLine[kLineSize];
    const char* m_comment = nullptr;
};

#endif
