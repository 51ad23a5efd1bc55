#include "support/model_support.h"

#include <stdlib.h>

ModelContext::ModelContext() {
  if (OB_new(&ctx_) != 0) abort();
  ctx_->putsCallback = OutputCapture::callback;
  ctx_->putsUserParams = &out_;
}

ModelContext::~ModelContext() { OB_free(&ctx_); }

std::string ModelContext::takeOutput() {
  std::string text;
  text.swap(out_.text);
  return text;
}
