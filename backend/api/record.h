// Base of the records that travel in messages. Any thread.
#pragma once

#include "backend/api/fields.h"
#include "backend/core/message/quarn_object.h"

namespace Tavro::Quarn::Api {

// `Self` lists its fields as fields.h describes.
template <class Self>
struct Record : IQuarnObjectConvertable {
  QuarnObject ConvertToQuarnObject() const override {
    QuarnObject object;
    WriteFields(static_cast<const Self&>(*this), object);
    return object;
  }
};

}  // namespace Tavro::Quarn::Api
