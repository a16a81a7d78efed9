#pragma once
// A small set of bills for the generator's tests, with costs worked out by hand.
//
//   A  (batch 10, labour 2, overhead 1 per unit)
//   |- 10  S   20 per batch, loss 5 %
//   |       |- 10  P1  1, no loss
//   |       '- 20  P2  2, loss 10 %
//   |- 20  P1  30 per batch, loss 10 %      (P1 is shared with S)
//   |- 30  P3  10 per batch, outside the standard cost
//   |- 40  P4  10 per batch, until 2023-12-31
//   '- 50  P2   5 per batch, from 2024-01-01
//   S  (batch 1, labour 0.5, overhead 0.25)
//   B  (batch 1): 10 P1 2
//
//   bought:  P1 4 / 5,  P2 10 / 12,  P3 1 / 2,  P4 7 / 8   (purchase price / standard cost)

#include "generator/BomData.h"

namespace kvtr::generator::test {

inline BomData BillFixture()
{
    BomData data;
    data.AddItem({"A", "Gear motor", "GM-60", "SET", 0, 0, 10, 2, 1});
    data.AddItem({"B", "Bracket", "BR-1", "PCS", 0, 0, 1, 0, 0});
    data.AddItem({"S", "Gearbox", "GB-1", "PCS", 0, 0, 1, 0.5, 0.25});
    data.AddItem({"P1", "Bolt", "M8", "PCS", 4, 5, 1, 0, 0});
    data.AddItem({"P2", "Gear", "z32", "PCS", 10, 12, 1, 0, 0});
    data.AddItem({"P3", "Label", "50x30", "PCS", 1, 2, 1, 0, 0});
    data.AddItem({"P4", "Old gear", "z30", "PCS", 7, 8, 1, 0, 0});
    data.AddLine({"A", 10, "S", 20, 0.05, "20200101", "", true});
    data.AddLine({"A", 20, "P1", 30, 0.10, "20200101", "", true});
    data.AddLine({"A", 30, "P3", 10, 0, "20200101", "", false});
    data.AddLine({"A", 40, "P4", 10, 0, "20200101", "20231231", true});
    data.AddLine({"A", 50, "P2", 5, 0, "20240101", "", true});
    data.AddLine({"S", 10, "P1", 1, 0, "20200101", "", true});
    data.AddLine({"S", 20, "P2", 2, 0.10, "20200101", "", true});
    data.AddLine({"B", 10, "P1", 2, 0, "20200101", "", true});
    return data;
}

} // namespace kvtr::generator::test
