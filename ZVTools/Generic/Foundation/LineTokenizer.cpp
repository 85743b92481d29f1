/*
 * Reads a line into a fixed buffer and cuts it into words in place. readLine fills the buffer and
 * sorts out comments, then tokenize writes zero bytes over the spaces and keeps pointers to the
 * word starts. The tokens therefore last only until the next readLine, which clears the buffer
 * they point into.
 */
#include "LineTokenizer.h"

#include <unistd.h>

#include <cstring>

#include "FileSave/PlainFile.h"

LineTokenizer::LineTokenizer()
{
    std::memset(m_line, 0, sizeof m_line);
    std::memset(m_rawLine, 0, sizeof m_rawLine);
}

LineTokenizer::Outcome LineTokenizer::readLine(FILE* file)
{
    std::memset(m_line, 0, sizeof m_line);
    m_comment = nullptr;
    if (!file || std::feof(file))
        return Outcome::End;
    int length = 0;
    while (length < kLineSize) {
        const int c = std::fgetc(file);
        if (c == EOF)
            break;
        if (c == '\n' || c == '\r') {
            // An empty line gives End just as the end of the file does.
            if (length == 0)
                return Outcome::End;
            break;
        }
        m_line[length++] = char(c);
    }
    // Written for short lines too: it bounds the scans below. It also keeps a "#" at index 4093 or
    // lower, so mark[1] stays inside the buffer.
    m_line[kLineSize - 2] = ' ';
    m_line[kLineSize - 1] = '\0';
    for (int i = 0; i < kLineSize - 1 && m_line[i]; ++i) {
        if (m_line[i] == '\t')
            m_line[i] = ' ';
    }
    std::memcpy(m_rawLine, m_line, sizeof m_line);

    int at = 0;
    while (m_line[at] == ' ')
        ++at;
    if (m_line[at] == '#') {
        ++at;
        while (m_line[at] == ' ')
            ++at;
        m_comment = m_line + at;
        return Outcome::Comment;
    }
    char* mark = std::strchr(m_line, '#');
    // "ab#c" becomes "ab" and a space, which tokenize reads as one word.
    if (mark) {
        *mark = ' ';
        mark[1] = '\0';
    }
    return Outcome::Line;
}

int LineTokenizer::tokenize()
{
    if (m_tokens.empty())
        m_tokens.resize(20);
    m_count = 0;
    int at = 0;
    while (at < kLineSize - 1) {
        while (m_line[at] == ' ')
            ++at;
        if (m_line[at] == '\0' || m_line[at] == '\r')
            break;
        if (m_count == capacity())
            m_tokens.resize(m_tokens.size() + 10);
        m_tokens[m_count++] = m_line + at;
        while (at < kLineSize - 1 && m_line[at] != ' ' && m_line[at] != '\0')
            ++at;
        if (m_line[at] == ' ')
            m_line[at++] = '\0';
    }
    return m_count;
}

int LineTokenizer::readFirstLine(const char* path)
{
    if (!path)
        return 0;
    // Through the plain-file door: a FIFO nobody writes would hold fopen() for ever.
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const int fd = filesave::openPlainFile(path, status);
    if (fd < 0)
        return 0;
    FILE* file = ::fdopen(fd, "r");
    if (!file) {
        ::close(fd);
        return 0;
    }
    if (std::fgetc(file) == '<') {
        std::fclose(file);
        return 0;
    }
    // Gives back the character read for the "<" test.
    std::rewind(file);
    if (readLine(file) == Outcome::End) {
        std::fclose(file);
        return 0;
    }
    // A comment line is not cut, so "# a b" counts as three words.
    const int found = tokenize();
    std::fclose(file);
    return found;
}
