/*
 * Stores a set of enumeration values as a 32-bit mask in which value v occupies bit 1 << v, so
 * enumerators must lie in 0..31. Sets combine by bitwise union, intersection and difference;
 * Include, Exclude, << and >> change a set in place and return it, so calls chain as s << A << B.
 */
#pragma once
// A set of up to 32 enumeration values, as the original toolkit's set types.

#include <cstdint>
#include <initializer_list>

namespace kvtr {

template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(E value) : m_bits(Bit(value)) { }
    constexpr TSet(std::initializer_list<E> values)
    {
        for (E v : values)
            m_bits |= Bit(v);
    }
    // The cast keeps only the low 32 bits of bits; any higher bits are dropped.
    static constexpr TSet FromInt(std::int64_t bits)
    {
        TSet s;
        s.m_bits = static_cast<std::uint32_t>(bits);
        return s;
    }

    constexpr std::uint32_t ToInt() const { return m_bits; }
    constexpr bool Contains(E value) const { return (m_bits & Bit(value)) != 0; }
    constexpr bool Empty() const { return m_bits == 0; }
    constexpr TSet& Include(E value) { m_bits |= Bit(value); return *this; }
    constexpr TSet& Exclude(E value) { m_bits &= ~Bit(value); return *this; }
    /// Delphi's "Set << value" idiom.
    constexpr TSet& operator<<(E value) { return Include(value); }
    // The counterpart of <<: removes value and returns the set for chaining.
    constexpr TSet& operator>>(E value) { return Exclude(value); }

    constexpr TSet operator|(TSet other) const { return FromInt(m_bits | other.m_bits); }
    constexpr TSet operator&(TSet other) const { return FromInt(m_bits & other.m_bits); }
    // Difference: the members of this set that are not in other.
    constexpr TSet operator-(TSet other) const { return FromInt(m_bits & ~other.m_bits); }
    constexpr TSet& operator|=(TSet other) { m_bits |= other.m_bits; return *this; }
    constexpr TSet& operator-=(TSet other) { m_bits &= ~other.m_bits; return *this; }
    constexpr bool operator==(const TSet&) const = default;

private:
    // Enumerator values must stay in 0..31 for this shift to be defined.
    static constexpr std::uint32_t Bit(E value) { return std::uint32_t(1) << static_cast<int>(value); }
    std::uint32_t m_bits = 0;
};

} // namespace kvtr
