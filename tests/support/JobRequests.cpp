/*
 * Builds request variants shaped the way the queue tests read them. The outer array is indexed
 * from 0 and holds environment, condition texts and condition values; each inner array is indexed
 * from 1.
 */
#include "support/JobRequests.h"

#include <platform/runtime/DateTime.h>

namespace kvtr::test {

Variant Rows(std::vector<Variant> items)
{
    // Item i lands at index i + 1; an empty vector gives bounds 1 to 0.
    VariantArray array(1, static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        array[static_cast<int>(i) + 1] = std::move(items[i]);
    return Variant(std::move(array));
}

Variant SmallJobRequest(const char16_t* user, const char16_t* company, const char16_t* kind)
{
    VariantArray env(1, 9);
    env[1] = Variant(u"KVTR58");
    env[2] = Variant(9);
    env[3] = Variant(1);
    env[4] = Variant(company);
    env[5] = Variant(user);
    env[6] = Variant(u"DEMO");
    env[7] = Variant::FromDate(EncodeDate(2024, 5, 1));
    env[8] = Variant(u"KVTR58S.Class1");
    env[9] = Variant(kind);
    VariantArray texts(1, 1), values(1, 1);
    texts[1] = VarArrayOf({Variant(u"选择有效日期"), Variant(u"me02")});
    values[1] = Variant(u"20240501");
    // Index 0 of the outer array is the environment, which NotifyingJobRequest replaces.
    return VarArrayOf({Variant(env), Variant(texts), Variant(values)});
}

Variant NotifyingJobRequest(const Variant& list)
{
    Variant request = SmallJobRequest(u"DS");
    VariantArray env(1, 12);
    // Rows 1 to 9 are copied from the small request, and rows 10 to 12 are appended after them.
    for (int i = 1; i <= 9; ++i)
        env[i] = request[0][i];
    env[10] = Variant(0);
    env[11] = Variant::FromDate(EncodeDate(2024, 5, 1));
    env[12] = list;
    request[0] = Variant(env);
    return request;
}

} // namespace kvtr::test
