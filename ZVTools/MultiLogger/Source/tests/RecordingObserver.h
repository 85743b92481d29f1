#pragma once

#include "ILogMessageObserver.h"

#include <string>
#include <utility>
#include <vector>

// Keeps what it receives; with a journal, also records "<tag>:<line>" and "<tag>#<code>" there so
// the order across several observers can be checked.
class RecordingObserver : public ILogMessageObserver {
public:
    explicit RecordingObserver(std::vector<std::string>* journal = nullptr, std::string tag = {})
        : m_journal(journal)
        , m_tag(std::move(tag))
    {
    }

    void update(const std::string& text) override
    {
        lines.push_back(text);
        if (m_journal)
            m_journal->push_back(m_tag + ":" + text);
    }

    void updateStatus(int code) override
    {
        codes.push_back(code);
        if (m_journal)
            m_journal->push_back(m_tag + "#" + std::to_string(code));
    }

    std::vector<std::string> lines;
    std::vector<int> codes;

private:
    std::vector<std::string>* m_journal;
    std::string m_tag;
};
