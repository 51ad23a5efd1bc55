// Cut lists: allocation of both forms, clearing, and release of arrays made by the memory
// helpers or by the system allocator (the cut-generator bridge hands back such arrays).
#include <gtest/gtest.h>

#include <stdlib.h>

#include "cuts/cut_list.h"
#include "support/context_fixture.h"

namespace {

using CutListTest = ContextTest;

TEST_F(CutListTest, AllocatesEveryArrayOfBothForms) {
  CUTScutList list;
  CUTSclearCutList(&list);
  CUTSallocCutList(ctx, &list, 3, 7, 5);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.nnz, 7);
  list.values[6] = 1.5;
  list.colIndices[6] = 4;
  list.rhs[2] = 2.0;
  list.sense[2] = 'G';
  list.starts[2] = 5;
  list.lengths[2] = 2;
  list.colUpper[4] = 1.0;
  list.colLower[4] = 0.0;
  CUTSfreeCutList(&list);
  EXPECT_EQ(list.values, nullptr);
  EXPECT_EQ(list.sense, nullptr);
  EXPECT_EQ(list.count, 0);

  CUTSintCutList ints;
  CUTSclearIntCutList(&ints);
  CUTSallocIntCutList(ctx, &ints, 2, 4, 3);
  ints.values[3] = -1;
  ints.rhs[1] = 1;
  ints.colUpper[2] = 1;
  ints.colLower[2] = 0;
  EXPECT_EQ(ints.nnz, 4);
  CUTSfreeIntCutList(&ints);
  EXPECT_EQ(ints.values, nullptr);
  EXPECT_EQ(ints.colLower, nullptr);
}

TEST_F(CutListTest, ClearingForgetsAndFreeingReleasesSystemArrays) {
  CUTScutList list;
  CUTSclearCutList(&list);
  EXPECT_EQ(list.lengths, nullptr);
  EXPECT_EQ(list.nnz, 0);
  list.count = 1;
  list.nnz = 2;
  list.values = static_cast<double *>(malloc(2 * sizeof(double)));
  list.colIndices = static_cast<int32_t *>(malloc(2 * sizeof(int32_t)));
  list.rhs = static_cast<double *>(malloc(sizeof(double)));
  CUTSfreeCutList(&list);  // the arrays that are not set stay alone
  EXPECT_EQ(list.values, nullptr);
  EXPECT_EQ(list.colIndices, nullptr);
  EXPECT_EQ(list.rhs, nullptr);
}

}  // namespace
