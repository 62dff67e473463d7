/*
 * Makes the random path secret and checks a given path segment against it. generate fills length
 * bytes from getrandom and falls back to reading /dev/urandom when getrandom stops for a reason
 * other than interruption. fromBytes maps each byte to one of 64 URL-safe characters. matches
 * compares without stopping at the first difference.
 */
#include "coffee/remote/RemoteSecret.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace vorna::remotesecret
{
namespace
{
    bool readAll (int fd, uint8_t* data, size_t size)
    {
        while (size > 0)
        {
            const auto n = ::read (fd, data, size);
            // An interrupted read is retried; a partial read continues from where it stopped.
            if (n < 0 && errno == EINTR)
                continue;
            // Zero bytes (end of file) or any other error fails the whole read.
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<size_t> (n);
        }
        return true;
    }

    bool systemRandomBytes (uint8_t* data, size_t size)
    {
        size_t done = 0;
        while (done < size)
        {
            // With flags 0, getrandom reads the urandom source and waits only until that source is
            // first seeded.
            const auto n = ::getrandom (data + done, size - done, 0);
            if (n > 0)
            {
                done += static_cast<size_t> (n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // Bytes that getrandom already filled are overwritten, because readAll starts again
            // from data.
            break; // no getrandom (old kernel, filtered call): the device below
        }
        if (done == size)
            return true;

        const int fd = ::open ("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = readAll (fd, data, size);
        ::close (fd);
        return ok;
    }
} // namespace

std::string fromBytes (const std::array<uint8_t, length>& bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // The 64 characters plus the closing NUL.
    static_assert (sizeof (alphabet) == 65);
    std::string secret;
    secret.reserve (length);
    // Example: byte 0xC5 (197) & 63 is 5, which gives 'F'.
    for (auto b : bytes)
        secret += alphabet[b & 63u];
    return secret;
}

std::string generate()
{
    std::array<uint8_t, length> bytes {};
    if (! systemRandomBytes (bytes.data(), bytes.size()))
        return {};
    return fromBytes (bytes);
}

bool matches (std::string_view given, std::string_view secret) noexcept
{
    // The length is no secret; the characters are compared all the way through.
    if (secret.empty() || given.size() != secret.size())
        return false;
    // The OR of the XORs stays zero only if every byte pair is equal, and the loop never exits
    // early.
    unsigned difference = 0;
    for (size_t i = 0; i < secret.size(); ++i)
        difference |= static_cast<unsigned> (static_cast<unsigned char> (given[i]) ^ static_cast<unsigned char> (secret[i]));
    return difference == 0;
}
} // namespace vorna::remotesecret
