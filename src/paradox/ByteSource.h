#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace paradox {

// Where a reader gets its bytes: a file opened read-only, a memory image, or
// a fuzzer's input. Every read says how many bytes it got; a short count
// means the end of the source, never an error.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads up to out.size() bytes at offset; returns the number read.
    // Throws ParadoxError(Unreadable) when the medium fails.
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
    // The name used in messages.
    virtual const std::string& name() const = 0;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(std::string name, std::vector<std::uint8_t> bytes);
    MemorySource(std::string name, std::span<const std::uint8_t> bytes);
    std::uint64_t size() const override { return m_bytes.size(); }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    const std::string& name() const override { return m_name; }

private:
    std::string m_name;
    std::vector<std::uint8_t> m_bytes;
};

// A file opened for reading only, sharing read, write and delete with every
// other program. It never creates, locks or changes anything. The handle is
// closed when the object goes, so callers keep it only for one read pass.
class FileSource final : public ByteSource {
public:
    // Throws ParadoxError(Missing) or (Unreadable).
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return m_size; }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    const std::string& name() const override { return m_path; }

private:
    std::string m_path;
    std::intptr_t m_handle = -1;
    std::uint64_t m_size = 0;
};

// Opens paths as sources. Tests swap in a failing or in-memory opener so every
// store error can be reached without touching the file system.
class SourceOpener {
public:
    virtual ~SourceOpener() = default;
    virtual std::unique_ptr<ByteSource> open(const std::string& path) const = 0;
    virtual bool exists(const std::string& path) const = 0;
    // Names of the entries of a folder (files only), unsorted.
    virtual std::vector<std::string> list(const std::string& folder) const = 0;
};

class FileOpener final : public SourceOpener {
public:
    std::unique_ptr<ByteSource> open(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    std::vector<std::string> list(const std::string& folder) const override;
};

const SourceOpener& fileOpener();

} // namespace paradox
