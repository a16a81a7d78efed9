#pragma once
// The comparison of the item list's rows and the rows of one AddRows call, shared by the list's
// source files.

#include "TYenListView.h"

#include <QCollator>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvtr {

/// Collation keys of the columns the comparison looks at, cached per row and checked against
/// the row's texts on every use (a caption changed from outside is noticed). A batch of texts
/// is ranked at once (Rank): one conversion run and one case folding for all of them, and in
/// the C locale, whose keys order texts by code point, no keys at all.
class TYenListView::Collation {
public:
    struct Keys {
        std::vector<AnsiString> Texts;
        std::vector<QCollatorSortKey> Sort;
    };

    explicit Collation(const TYenListView& owner);

    /// The text of a column without a copy: the caption, or sub-item column - 1 (empty when
    /// missing).
    static const AnsiString& Text(const TListItem* item, int column);
    static const AnsiString& Text(const Row& row, int column);

    /// The tie-break chain: the sort column, then column 0, then column 1.
    const std::vector<int>& Chain() const { return m_chain; }

    template <typename Source>
    Keys Make(const Source& source) const
    {
        Keys keys;
        for (int column : m_chain) {
            keys.Texts.push_back(Text(source, column));
            keys.Sort.push_back(KeyOf(keys.Texts.back()));
        }
        return keys;
    }

    /// The collation key of one text.
    QCollatorSortKey KeyOf(const AnsiString& text) const
    {
        // Folding first makes the keys ignore case in every locale, the C locale included.
        return m_collator.sortKey(m_owner.ToScreenText(text).toCaseFolded());
    }

    /// The ranks of texts in the order of their keys: texts with equal keys share a rank, and
    /// the ranks run from 0 without gaps.
    std::vector<std::uint32_t> Rank(const std::vector<std::string_view>& texts) const;
    /// The keys of texts, as KeyOf gives them.
    std::vector<QCollatorSortKey> KeysOf(const std::vector<std::string_view>& texts) const;

    /// The keys of an item. The reference stays valid while the item is in the cache (the
    /// cache's nodes do not move when it grows).
    const Keys& ForItem(const TListItem* item)
    {
        auto found = m_cache.find(item);
        if (found != m_cache.end() && Matches(found->second, item))
            return found->second;
        return m_cache.insert_or_assign(item, Make(item)).first->second;
    }

    int Compare(const Keys& a, const Keys& b) const
    {
        return Compare([&a](std::size_t i) -> const QCollatorSortKey& { return a.Sort[i]; }, a.Sort.size(), b);
    }

    /// The comparison with the keys of a row that has keyAt(i) for column i of the chain.
    template <typename KeyAt>
    int Compare(const KeyAt& keyAt, std::size_t count, const Keys& b) const
    {
        for (std::size_t i = 0; i < count && i < b.Sort.size(); ++i) {
            const int c = keyAt(i).compare(b.Sort[i]);
            if (c != 0)
                return m_owner.SortDescending() ? -c : c;
        }
        return 0;
    }

    void Forget(const TListItem* item) { m_cache.erase(item); }
    /// The sort column changed: a new chain, and keys made for it.
    void Reset();

private:
    bool Matches(const Keys& keys, const TListItem* item) const
    {
        if (m_chain.size() != keys.Texts.size())
            return false;
        for (std::size_t i = 0; i < m_chain.size(); ++i)
            if (keys.Texts[i] != Text(item, m_chain[i]))
                return false;
        return true;
    }
    /// The texts converted for the screen and case-folded, one after another with a U+0000
    /// after each; starts receives where each begins. False when a text holds a NUL of its own.
    bool FoldAll(const std::vector<std::string_view>& texts, QString& folded, std::vector<qsizetype>& starts) const;

    const TYenListView& m_owner;
    std::vector<int> m_chain;
    QCollator m_collator;
    /// The collator's locale is C: its keys are the texts' UTF-8 bytes, compared up to the first
    /// NUL, which orders texts by code point.
    bool m_codePointOrder = false;
    std::unordered_map<const TListItem*, Keys> m_cache;
};

/// The rows of one AddRows call, numbered the list's items first (in list order), then the
/// added rows in arrival order.
struct TYenListView::Batch {
    std::vector<TListItem*> Items;
    std::vector<const Row*> Added;
    /// The number of each row's caption (equal captions, equal numbers) and the captions by
    /// number, once NumberCaptions has run. The added rows' captions are numbered first, so
    /// the numbers below AddedCaptions are the ones they use.
    std::vector<std::uint32_t> Caption;
    std::vector<std::string_view> CaptionTexts;
    std::size_t AddedCaptions = 0;

    /// For each column of the tie-break chain, the same for the added rows' texts there.
    struct Column {
        std::vector<std::uint32_t> Id;
        std::vector<std::string_view> Texts;
    };
    std::vector<Column> Chain;

    /// Numbers the added rows' captions, and with withItems the list's own too.
    void NumberCaptions(bool withItems);
    /// Numbers the added rows' texts in the columns of chain (after NumberCaptions).
    void NumberChain(const std::vector<int>& chain);

    std::size_t Count() const { return Items.size() + Added.size(); }
    const AnsiString& Text(std::size_t row, int column) const
    {
        return row < Items.size() ? Collation::Text(Items[row], column) : Collation::Text(*Added[row - Items.size()], column);
    }
};

} // namespace kvtr
