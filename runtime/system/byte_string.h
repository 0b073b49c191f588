#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <utility>

namespace rt {

// A length-counted, owned block of bytes; the empty one is no value at all.
// Its allocation may fail without ending the program, because a picture of a
// screen is large and the runtime falls back to "no picture" instead.
class ByteString {
  public:
    ByteString() = default;
    ByteString(ByteString&& other) noexcept
        : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
    ByteString& operator=(ByteString&& other) noexcept {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }
    ByteString(const ByteString&) = delete;
    ByteString& operator=(const ByteString&) = delete;

    static ByteString TryAllocate(std::size_t size) {
        ByteString bytes;
        if (size != 0) {
            if (std::uint8_t* block = new (std::nothrow) std::uint8_t[size]) {
                bytes.data_ =
                    std::shared_ptr<std::uint8_t>(block, std::default_delete<std::uint8_t[]>());
                bytes.size_ = size;
            }
        }
        return bytes;
    }

    // Takes over memory that is not the heap's, such as the bits of a DIB
    // section that GDI drew in; `keeper` keeps that memory alive for as long
    // as the byte string holds it.
    static ByteString Adopt(std::uint8_t* data, std::size_t size,
                            std::shared_ptr<const void> keeper) {
        ByteString bytes;
        bytes.data_ = std::shared_ptr<std::uint8_t>(std::move(keeper), data);
        bytes.size_ = size;
        return bytes;
    }

    static ByteString TryCopy(std::span<const std::uint8_t> source) {
        ByteString bytes = TryAllocate(source.size());
        if (!bytes.Empty()) {
            std::memcpy(bytes.Data(), source.data(), source.size());
        }
        return bytes;
    }

    bool Empty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }
    std::uint8_t* Data() { return data_.get(); }
    std::span<const std::uint8_t> View() const { return {data_.get(), size_}; }

  private:
    std::shared_ptr<std::uint8_t> data_;
    std::size_t size_ = 0;
};

} // namespace rt
