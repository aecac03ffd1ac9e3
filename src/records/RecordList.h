#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// True when both arrays hold equal records in the same order.
template <class T> bool sameRecords(const std::vector<std::unique_ptr<T>> &a, const std::vector<std::unique_ptr<T>> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) { return *x == *y; });
}

// A list that owns its records: clearing or destroying it destroys them. It never holds a null item.
template <class T> class RecordList
{
public:
    using Items = std::vector<std::unique_ptr<T>>;

    int Count() const { return int(FItems.size()); }
    T *Item(int index) const { return FItems.at(std::size_t(index)).get(); }
    const Items &items() const { return FItems; }

    // Takes ownership; a null item is not stored.
    void Add(std::unique_ptr<T> item)
    {
        if (item)
            FItems.push_back(std::move(item));
    }
    void Clear() { FItems.clear(); }

    bool operator==(const RecordList &other) const { return sameRecords(FItems, other.FItems); }

    // The wire form carries the items as one array field.
    template <class Self, class Visitor> static void visitFields(Self &self, Visitor &&visit)
    {
        visit("FItems", self.FItems);
    }

private:
    Items FItems;
};
