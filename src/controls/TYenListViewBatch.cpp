// Adding many rows to the item list at once: the rows are put in order and cleared of
// duplicates outside the list, by numbers standing for their texts, and the list then takes
// them in one step.

#include "TYenListView_p.h"

#include <platform/runtime/CodePage.h>
#include <platform/runtime/SysUtils.h>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>

namespace kvtr {

namespace {

/// Hash and equality of texts as they are.
struct ExactTexts {
    static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
    static bool Same(std::string_view a, std::string_view b) { return a == b; }
};

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Hash and equality of texts as AnsiUpperCase gives them, which is how the case-insensitive
/// duplicate check compares captions. ASCII texts (where AnsiUpperCase changes a-z only) are
/// hashed and compared without making the upper-case copy.
struct UpperCaseTexts {
    static std::size_t Hash(std::string_view text)
    {
        if (!IsAscii(text))
            return HashBytes(AnsiUpperCase(AnsiString(text)), [](char c) { return c; });
        return HashBytes(text, UpperAscii);
    }
    /// FNV-1a of the bytes of text, each passed through map.
    template <typename Map>
    static std::size_t HashBytes(std::string_view text, const Map& map)
    {
        std::uint64_t hash = 14695981039346656037ull;
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(map(c))) * 1099511628211ull;
        return static_cast<std::size_t>(hash);
    }
    static bool Same(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        if (!IsAscii(a) || !IsAscii(b))
            return AnsiUpperCase(AnsiString(a)) == AnsiUpperCase(AnsiString(b));
        return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
    }
};

/// Numbers the distinct texts it is given (distinct as Equality tells): equal texts get the same
/// number, and the numbers run from 0 in order of first appearance. The texts are viewed, not
/// copied.
template <typename Equality>
class TextIds {
public:
    explicit TextIds(std::size_t expected)
        : m_slots(std::bit_ceil(std::max<std::size_t>(16, expected * 2)))
    {
        m_texts.reserve(expected);
        m_hashes.reserve(expected);
    }

    std::uint32_t Add(std::string_view text)
    {
        if ((m_texts.size() + 1) * 2 > m_slots.size())
            Grow();
        const std::size_t hash = Equality::Hash(text);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.Id == 0) {
                slot = {static_cast<std::uint32_t>(m_texts.size() + 1), static_cast<std::uint32_t>(hash)};
                m_texts.push_back(text);
                m_hashes.push_back(hash);
                return slot.Id - 1;
            }
            if (slot.Hash == static_cast<std::uint32_t>(hash) && Equality::Same(m_texts[slot.Id - 1], text))
                return slot.Id - 1;
        }
    }

    const std::vector<std::string_view>& Texts() const { return m_texts; }

private:
    /// A text's number + 1 (0: a free slot) beside part of its hash, so that most probes
    /// settle without looking at the text.
    struct Slot {
        std::uint32_t Id = 0;
        std::uint32_t Hash = 0;
    };

    void Grow()
    {
        std::vector<Slot> grown(m_slots.size() * 2);
        const std::size_t mask = grown.size() - 1;
        for (std::size_t id = 0; id < m_hashes.size(); ++id) {
            std::size_t i = m_hashes[id] & mask;
            while (grown[i].Id != 0)
                i = (i + 1) & mask;
            grown[i] = {static_cast<std::uint32_t>(id + 1), static_cast<std::uint32_t>(m_hashes[id])};
        }
        m_slots.swap(grown);
    }

    std::vector<Slot> m_slots;
    std::vector<std::string_view> m_texts;
    std::vector<std::size_t> m_hashes;
};

/// Which places of a list of known length are taken. The nearest taken place on either side of
/// a place is found in a few word operations (a word of 64 places, and a summary word of 64
/// words), so replaying a batch of insertions stays linear.
class Occupancy {
public:
    static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

    explicit Occupancy(std::size_t size)
        : m_words((size + 63) / 64), m_summary((m_words.size() + 63) / 64)
    {
    }

    void Take(std::size_t place)
    {
        m_words[place / 64] |= Bit(place % 64);
        m_summary[place / 4096] |= Bit(place / 64 % 64);
    }
    void Free(std::size_t place)
    {
        std::uint64_t& word = m_words[place / 64];
        word &= ~Bit(place % 64);
        if (word == 0)
            m_summary[place / 4096] &= ~Bit(place / 64 % 64);
    }
    /// The first taken place after place, or None.
    std::size_t Next(std::size_t place) const
    {
        const std::size_t w = place / 64;
        const std::uint64_t above = place % 64 == 63 ? 0 : m_words[w] & (~std::uint64_t(0) << (place % 64 + 1));
        if (above != 0)
            return w * 64 + static_cast<std::size_t>(std::countr_zero(above));
        for (std::size_t s = (w + 1) / 64, from = (w + 1) % 64; s < m_summary.size(); ++s, from = 0) {
            const std::uint64_t words = m_summary[s] & (~std::uint64_t(0) << from);
            if (words != 0) {
                const std::size_t next = s * 64 + static_cast<std::size_t>(std::countr_zero(words));
                return next * 64 + static_cast<std::size_t>(std::countr_zero(m_words[next]));
            }
        }
        return None;
    }
    /// The last taken place before place, or None.
    std::size_t Previous(std::size_t place) const
    {
        const std::size_t w = place / 64;
        const std::uint64_t below = m_words[w] & (Bit(place % 64) - 1);
        if (below != 0)
            return w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(below));
        for (std::size_t s = w / 64 + 1, upTo = w % 64; s-- > 0; upTo = 64) {
            const std::uint64_t words = upTo == 64 ? m_summary[s] : m_summary[s] & (Bit(upTo) - 1);
            if (words != 0) {
                const std::size_t previous = s * 64 + 63 - static_cast<std::size_t>(std::countl_zero(words));
                return previous * 64 + 63 - static_cast<std::size_t>(std::countl_zero(m_words[previous]));
            }
        }
        return None;
    }

private:
    static std::uint64_t Bit(std::size_t i) { return std::uint64_t(1) << i; }

    std::vector<std::uint64_t> m_words;
    std::vector<std::uint64_t> m_summary;
};

using Keyed = std::pair<std::uint64_t, std::uint32_t>;

/// Sorts by the number, equal numbers keeping their order: a byte at a time from the lowest
/// (bytes that all numbers share are skipped), which for many numbers costs a few passes where
/// comparing them would cost a score.
void SortByNumber(std::vector<Keyed>& keyed)
{
    if (keyed.size() < 256) {
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
        return;
    }
    std::vector<std::array<std::uint32_t, 256>> counts(8);
    for (auto& count : counts)
        count.fill(0);
    for (const Keyed& k : keyed)
        for (int b = 0; b < 8; ++b)
            ++counts[static_cast<std::size_t>(b)][(k.first >> (8 * b)) & 0xFF];
    std::vector<Keyed> other(keyed.size());
    for (int b = 0; b < 8; ++b) {
        auto& count = counts[static_cast<std::size_t>(b)];
        if (std::find(count.begin(), count.end(), keyed.size()) != count.end())
            continue;
        std::uint32_t start = 0;
        for (std::uint32_t& c : count)
            start += std::exchange(c, start);
        for (const Keyed& k : keyed)
            other[count[(k.first >> (8 * b)) & 0xFF]++] = k;
        keyed.swap(other);
    }
}

/// A UTF-16 unit moved so that the units compare in the order of the code points they belong
/// to: surrogates (code points above U+FFFF) go after U+E000..U+FFFF. Never 0 for a unit that
/// is not 0.
std::uint64_t OrderedUnit(char16_t unit)
{
    if (unit < 0xD800)
        return unit;
    return unit >= 0xE000 ? unit - 0x800u : unit + 0x2000u;
}

/// Units depth .. depth + 3 of text packed into one number that orders like them; a text that
/// ends sooner is filled with 0, which goes before every unit.
std::uint64_t Chunk(std::u16string_view text, std::size_t depth)
{
    std::uint64_t chunk = 0;
    for (std::size_t i = depth; i < depth + 4; ++i)
        chunk = (chunk << 16) | (i < text.size() ? OrderedUnit(text[i]) : 0);
    return chunk;
}

/// Ranks of texts (UTF-16 without U+0000) in the order of their code points: equal texts share
/// a rank, and the ranks run from 0 without gaps. The texts are sorted four units at a time,
/// each four packed into one number, and only texts that agree on their first units are
/// looked at further, so that the sort compares numbers rather than texts.
std::vector<std::uint32_t> RanksByCodePoint(const std::vector<std::u16string_view>& texts)
{
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    struct Range {
        std::size_t Begin, End, Depth;
    };
    std::vector<Range> pending{{0, order.size(), 0}};
    std::vector<Keyed> keyed;
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        if (range.End - range.Begin < 2)
            continue;
        keyed.clear();
        for (std::size_t i = range.Begin; i < range.End; ++i)
            keyed.emplace_back(Chunk(texts[order[i]], range.Depth), order[i]);
        // A prefix that all texts of the range share needs no sorting (codes, for one).
        const bool same = std::all_of(keyed.begin(), keyed.end(), [&keyed](const auto& k) { return k.first == keyed.front().first; });
        if (same && (keyed.front().first & 0xFFFF) != 0) {
            pending.push_back({range.Begin, range.End, range.Depth + 4});
            continue;
        }
        SortByNumber(keyed);
        for (std::size_t i = 0; i < keyed.size(); ++i)
            order[range.Begin + i] = keyed[i].second;
        // Texts that agree on all four units may differ further on; texts that ended within
        // them are equal.
        for (std::size_t i = 0, run = 0; i <= keyed.size(); ++i) {
            if (i < keyed.size() && keyed[i].first == keyed[run].first)
                continue;
            if (i - run > 1 && (keyed[run].first & 0xFFFF) != 0)
                pending.push_back({range.Begin + run, range.Begin + i, range.Depth + 4});
            run = i;
        }
    }
    std::vector<std::uint32_t> ranks(texts.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && texts[order[i - 1]] != texts[order[i]])
            ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

/// Ranks of count things by compare (negative, 0 or positive): equal things share a rank, and
/// the ranks run from 0 without gaps.
template <typename Compare>
std::vector<std::uint32_t> RanksOf(std::size_t count, const Compare& compare)
{
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&compare](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
    std::vector<std::uint32_t> ranks(count);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compare(order[i - 1], order[i]) != 0)
            ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

/// The rows in the order of their ranks column by column (each column reversed when
/// descending), equal rows in arrival order. The ranks are packed into one number per row when
/// they fit, so that the sort compares plain numbers.
std::vector<std::uint32_t> OrderByRanks(const std::vector<std::vector<std::uint32_t>>& ranks, std::size_t count, bool descending)
{
    std::vector<std::uint32_t> highest(ranks.size());
    int bits = 0;
    for (std::size_t c = 0; c < ranks.size(); ++c) {
        highest[c] = ranks[c].empty() ? 0 : *std::max_element(ranks[c].begin(), ranks[c].end());
        bits = std::max(bits, static_cast<int>(std::bit_width(highest[c])));
    }
    std::vector<std::uint32_t> order(count);
    if (bits * static_cast<int>(ranks.size()) <= 64) {
        std::vector<Keyed> packed(count);
        for (std::uint32_t row = 0; row < count; ++row) {
            std::uint64_t key = 0;
            for (std::size_t c = 0; c < ranks.size(); ++c)
                key = (key << bits) | (descending ? highest[c] - ranks[c][row] : ranks[c][row]);
            packed[row] = {key, row};
        }
        SortByNumber(packed); // equal rows stay in arrival order
        for (std::size_t i = 0; i < count; ++i)
            order[i] = packed[i].second;
        return order;
    }
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&ranks, descending](std::uint32_t a, std::uint32_t b) {
        for (const auto& column : ranks)
            if (column[a] != column[b])
                return descending ? column[a] > column[b] : column[a] < column[b];
        return a < b;
    });
    return order;
}

/// A number per row that is the same for rows whose captions count as duplicates under check,
/// from the numbers of the captions.
std::vector<std::uint32_t> DuplicateClasses(const std::vector<std::uint32_t>& captions, const std::vector<std::string_view>& texts, TCheckDuplicate check)
{
    if (check != cd_CaseInsensitive)
        return captions;
    TextIds<UpperCaseTexts> uppers(texts.size());
    std::vector<std::uint32_t> classOfText(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        classOfText[i] = uppers.Add(texts[i]);
    std::vector<std::uint32_t> classes(captions.size());
    for (std::size_t row = 0; row < captions.size(); ++row)
        classes[row] = classOfText[captions[row]];
    return classes;
}

} // namespace

// ---- ranking many texts at once ----

bool TYenListView::Collation::FoldAll(const std::vector<std::string_view>& texts, QString& folded, std::vector<qsizetype>& starts) const
{
    for (std::string_view text : texts)
        if (text.find('\0') != std::string_view::npos)
            return false;
    std::vector<std::size_t> decodedStarts;
    const WideString decoded = MultiByteToWideJoined(m_owner.CodePage(), texts, decodedStarts);
    // A U+0000 after each text keeps the folding of one text from reaching into the next.
    QString all(static_cast<qsizetype>(decoded.size() + texts.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(all.data());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out = std::copy(decoded.begin() + static_cast<std::ptrdiff_t>(decodedStarts[i]), decoded.begin() + static_cast<std::ptrdiff_t>(decodedStarts[i + 1]), out);
        *out++ = u'\0';
    }
    // ASCII folds to a-z for A-Z only; other text is left to Qt's folding.
    const auto* first = reinterpret_cast<char16_t*>(all.data());
    if (std::all_of(first, first + all.size(), [](char16_t unit) { return unit < 0x80; })) {
        for (char16_t* unit = reinterpret_cast<char16_t*>(all.data()); unit != first + all.size(); ++unit)
            if (*unit >= u'A' && *unit <= u'Z')
                *unit = static_cast<char16_t>(*unit - u'A' + u'a');
        folded = std::move(all);
    } else {
        folded = std::move(all).toCaseFolded();
    }
    starts.assign(1, 0);
    const QChar* units = folded.constData();
    for (qsizetype at = 0; at < folded.size(); ++at)
        if (units[at].unicode() == 0)
            starts.push_back(at + 1);
    return starts.size() == texts.size() + 1;
}

std::vector<std::uint32_t> TYenListView::Collation::Rank(const std::vector<std::string_view>& texts) const
{
    QString folded;
    std::vector<qsizetype> starts;
    if (m_codePointOrder && FoldAll(texts, folded, starts)) {
        const auto* units = reinterpret_cast<const char16_t*>(folded.utf16());
        std::vector<std::u16string_view> views;
        views.reserve(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            views.emplace_back(units + starts[i], static_cast<std::size_t>(starts[i + 1] - 1 - starts[i]));
        return RanksByCodePoint(views);
    }
    const std::vector<QCollatorSortKey> keys = KeysOf(texts);
    return RanksOf(texts.size(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]); });
}

std::vector<QCollatorSortKey> TYenListView::Collation::KeysOf(const std::vector<std::string_view>& texts) const
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    QString folded;
    std::vector<qsizetype> starts;
    if (FoldAll(texts, folded, starts)) {
        // Each text is viewed where it lies in the folded run, not copied.
        for (std::size_t i = 0; i < texts.size(); ++i)
            keys.push_back(m_collator.sortKey(QString::fromRawData(folded.constData() + starts[i], starts[i + 1] - 1 - starts[i])));
        return keys;
    }
    for (std::string_view text : texts)
        keys.push_back(KeyOf(AnsiString(text)));
    return keys;
}

// ---- the steps of AddRows ----

void TYenListView::Batch::NumberCaptions(bool withItems)
{
    TextIds<ExactTexts> ids(withItems ? Count() : Added.size());
    Caption.resize(Count());
    for (std::size_t i = 0; i < Added.size(); ++i)
        Caption[Items.size() + i] = ids.Add((*Added[i])[0]);
    AddedCaptions = ids.Texts().size();
    if (withItems)
        for (std::size_t i = 0; i < Items.size(); ++i)
            Caption[i] = ids.Add(Items[i]->Caption());
    CaptionTexts = ids.Texts();
}

void TYenListView::Batch::NumberChain(const std::vector<int>& chain)
{
    Chain.assign(chain.size(), {});
    for (std::size_t c = 0; c < chain.size(); ++c) {
        Column& column = Chain[c];
        if (chain[c] == 0) {
            column.Id.assign(Caption.begin() + static_cast<std::ptrdiff_t>(Items.size()), Caption.end());
            column.Texts.assign(CaptionTexts.begin(), CaptionTexts.begin() + static_cast<std::ptrdiff_t>(AddedCaptions));
            continue;
        }
        TextIds<ExactTexts> ids(Added.size());
        column.Id.reserve(Added.size());
        for (const Row* row : Added)
            column.Id.push_back(ids.Add(Collation::Text(*row, chain[c])));
        column.Texts = ids.Texts();
    }
}

// The rows in the order the list keeps, as it is after each added row: by the comparison, equal
// rows by arrival (an insertion after every row that compares equal puts them so). Gives the
// row at each place.
std::vector<std::uint32_t> TYenListView::SortedPlaces(const Batch& batch) const
{
    std::vector<std::vector<std::uint32_t>> ranks;
    for (const Batch::Column& column : batch.Chain) {
        const std::vector<std::uint32_t> rankOfText = m_collation->Rank(column.Texts);
        std::vector<std::uint32_t>& rankOfRow = ranks.emplace_back();
        rankOfRow.reserve(column.Id.size());
        for (std::uint32_t id : column.Id)
            rankOfRow.push_back(rankOfText[id]);
    }
    const std::vector<std::uint32_t> byRank = OrderByRanks(ranks, batch.Added.size(), m_sortDescending);
    return batch.Items.empty() ? byRank : MergedWithItems(batch, byRank);
}

// The added rows, in order among themselves, merged with the list's items: each goes after
// every item that compares equal, as the binary search of AddRow puts it.
std::vector<std::uint32_t> TYenListView::MergedWithItems(const Batch& batch, const std::vector<std::uint32_t>& byRank) const
{
    std::vector<std::vector<QCollatorSortKey>> keys;
    for (const Batch::Column& column : batch.Chain)
        keys.push_back(m_collation->KeysOf(column.Texts));
    const auto existing = static_cast<std::uint32_t>(batch.Items.size());
    std::vector<std::uint32_t> places;
    places.reserve(batch.Count());
    std::uint32_t next = 0;
    for (std::uint32_t row : byRank) {
        auto keyAt = [&keys, &batch, row](std::size_t c) -> const QCollatorSortKey& { return keys[c][batch.Chain[c].Id[row]]; };
        std::uint32_t low = next, high = existing;
        while (low < high) {
            const std::uint32_t mid = low + (high - low) / 2;
            if (m_collation->Compare(keyAt, keys.size(), m_collation->ForItem(batch.Items[mid])) < 0)
                high = mid;
            else
                low = mid + 1;
        }
        for (; next < low; ++next)
            places.push_back(next);
        places.push_back(existing + row);
    }
    for (; next < existing; ++next)
        places.push_back(next);
    return places;
}

// Replays the duplicate removal after each added row on the places the rows take: the first
// added row is followed by a walk over the whole list (neighbours may be equal since the check
// was turned on); after it no two neighbours are equal, so each later row is compared with its
// neighbours only. Gives for every row whether it was removed.
std::vector<bool> TYenListView::ReplayRemovals(const Batch& batch, const std::vector<std::uint32_t>& places) const
{
    const std::size_t count = places.size();
    const std::size_t existing = batch.Items.size();
    const std::vector<std::uint32_t> classOf = DuplicateClasses(batch.Caption, batch.CaptionTexts, m_duplicateCheck);
    std::vector<std::uint32_t> classAt(count);
    std::vector<std::uint32_t> placeOf(count);
    for (std::size_t place = 0; place < count; ++place) {
        classAt[place] = classOf[places[place]];
        placeOf[places[place]] = static_cast<std::uint32_t>(place);
    }

    std::vector<bool> removed(count);
    Occupancy taken(count);
    std::size_t kept = Occupancy::None;
    for (std::size_t place = 0; place < count; ++place) {
        const std::uint32_t row = places[place];
        if (row > existing)
            continue;
        if (kept != Occupancy::None && classAt[place] == classAt[kept]) {
            removed[row] = true;
            continue;
        }
        taken.Take(place);
        kept = place;
    }
    for (std::size_t row = existing + 1; row < count; ++row) {
        const std::size_t place = placeOf[row];
        taken.Take(place);
        if (const std::size_t next = taken.Next(place); next != Occupancy::None && classAt[next] == classAt[place]) {
            removed[places[next]] = true;
            taken.Free(next);
        }
        if (const std::size_t before = taken.Previous(place); before != Occupancy::None && classAt[before] == classAt[place]) {
            removed[row] = true;
            taken.Free(place);
        }
    }
    return removed;
}

// Makes items of the kept new rows and puts every row at its place in one step; the removed
// rows that were in the list before are deleted.
void TYenListView::PlaceRows(const Batch& batch, const std::vector<std::uint32_t>& places, const std::vector<bool>& removed, int subItemCount)
{
    const std::size_t existing = batch.Items.size();
    std::vector<TListItem*> order;
    order.reserve(places.size());
    std::vector<TListItem*> dropped;
    // The added rows are read in their sorted order, not in the order they lie in memory: a
    // row's pointer, the row and its texts are fetched in steps some places ahead.
    constexpr std::size_t step = 8;
    for (std::size_t place = 0; place < places.size(); ++place) {
        if (place + 3 * step < places.size() && places[place + 3 * step] >= existing)
            __builtin_prefetch(&batch.Added[places[place + 3 * step] - existing]);
        if (place + 2 * step < places.size() && places[place + 2 * step] >= existing)
            __builtin_prefetch(batch.Added[places[place + 2 * step] - existing]);
        if (place + step < places.size() && places[place + step] >= existing)
            __builtin_prefetch(batch.Added[places[place + step] - existing]->data());
        const std::uint32_t row = places[place];
        if (row < existing) {
            (removed[row] ? dropped : order).push_back(batch.Items[row]);
            continue;
        }
        if (removed[row])
            continue;
        TListItem* item = Items()->Add();
        FillItem(item, *batch.Added[row - existing]);
        order.push_back(item);
    }
    const int keptCount = static_cast<int>(order.size());
    order.insert(order.end(), dropped.begin(), dropped.end());
    PlaceItems(order);
    while (Items()->Count() > keptCount)
        Items()->Delete(Items()->Count() - 1);
    PadRows(subItemCount);
    if (m_columnsAutoSize)
        FitColumnWidths();
}

} // namespace kvtr
