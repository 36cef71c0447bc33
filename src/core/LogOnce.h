// Warnings written once per file: the record of what was said about one level file, kept by its reader
// across reloads, and the scope that makes the loggers of Log::For consult it.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace corvx {

class LogOnce {
public:
    // The warnings and errors already written about one file. Its owner keeps it while the file is
    // reloaded (a level restarts many times), so that a repair of the file is reported once.
    class Record {
    public:
        // Distinct lines remembered; lines beyond them are written every time but not remembered.
        static constexpr std::size_t MaxLines = 4096;

        const std::string& File() const { return file; }
        std::size_t Size() const { return lines.size(); }

    private:
        friend class LogOnce;
        std::string file;
        std::set<std::string, std::less<>> lines;
    };

    // While open, warnings and errors written on this thread (through a logger asked of Log::For while
    // the scope is open) go through the record: a line it has seen is dropped. Opening a record on
    // another file than the one it last held starts it over. Scopes nest; the innermost one counts.
    class Scope {
    public:
        Scope(Record& record, std::string_view file);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Record* previous;
    };

    // True when the line is to be written: no record is open, or the open one has not seen it (it is
    // remembered then).
    static bool Admit(std::string_view event, std::string_view message);
    // A record is open on this thread.
    static bool IsOpen();
    // The file of the record open on this thread; empty when none is.
    static std::string_view File();
};

}  // namespace corvx
