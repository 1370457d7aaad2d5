/*
 * Moves shader variable values through the command buffer. Setters store a value and flag it;
 * WriteChanged records the flagged values, and ReadChanged later reads them back and passes each
 * to its back end. Both sides identify a variable by its position in the list, so the list must
 * keep its order between recording and replay. Each variable owns its back-end object, and the
 * implementation owns the variables.
 */
#include "Ostrane/Core/Render/ShaderImpl.h"

#include "Ostrane/Core/Render/Render.h"

namespace render {

void ShaderVariable::SetChanged(bool changed) {
  mChanged = changed;
  if (mImpl) mImpl->SetHasChanged();
}

OEResultEnum ShaderScalarVariable<math::Point4, 1>::Write(base::Stream& stream) {
  const float values[4] = {mValue.x, mValue.y, mValue.z, mValue.w};
  return stream.Write(values, sizeof(values)) == sizeof(values) ? OE_OK : OE_FAIL;
}

OEResultEnum ShaderScalarVariable<math::Point4, 1>::Apply(base::Stream& stream) {
  float values[4];
  if (stream.Read(values, sizeof(values)) != sizeof(values)) return OE_FAIL;
  return mBackEnd->SetVector(values);
}

OEResultEnum ShaderScalarPointer<math::Matrix4, 1>::Write(base::Stream& stream) {
  // The pointer itself is recorded, not the sixteen floats, so Apply must read exactly one pointer
  // back.
  return stream.Write(&mValue, sizeof(mValue)) == sizeof(mValue) ? OE_OK : OE_FAIL;
}

OEResultEnum ShaderScalarPointer<math::Matrix4, 1>::Apply(base::Stream& stream) {
  // Read into a local, so replaying an older value does not overwrite one set since it was
  // recorded.
  const math::Matrix4* matrix = nullptr;
  if (stream.Read(&matrix, sizeof(matrix)) != sizeof(matrix)) return OE_FAIL;
  return mBackEnd->SetMatrix(matrix);
}

OEResultEnum ShaderTextureVariable<1>::Write(base::Stream& stream) {
  return stream.Write(&mValue, sizeof(mValue)) == sizeof(mValue) ? OE_OK : OE_FAIL;
}

OEResultEnum ShaderTextureVariable<1>::Apply(base::Stream& stream) {
  Texture* texture = nullptr;
  if (stream.Read(&texture, sizeof(texture)) != sizeof(texture)) return OE_FAIL;
  return mBackEnd->SetTexture(texture);
}

ShaderImpl::ShaderImpl(Render* render) : mRender(render) {
  if (mRender) mRender->RegisterShaderImpl(this);
}

ShaderImpl::~ShaderImpl() {
  if (mRender) mRender->UnregisterShaderImpl(this);
  for (ShaderVariable* variable : mVariables) delete variable;
}

void ShaderImpl::MarkAllChanged() {
  for (ShaderVariable* variable : mVariables) variable->SetChanged(true);
  // Set here as well, so that an implementation with no variables is flagged too.
  mChanged = true;
}

OEResultEnum ShaderImpl::OnResetDevice() {
  MarkAllChanged();
  return OE_OK;
}

OEResultEnum ShaderImpl::OnUnbind() {
  MarkAllChanged();
  return OE_OK;
}

OEResultEnum ShaderImpl::AddProjection(const std::string& name, ShaderScalarPointer<math::Matrix4, 1>** out) {
  *out = nullptr;
  // Tested before the back end is asked, since a back-end object made for a full list would have
  // no variable to own it.
  if (mVariables.size() >= kMaxVariables) return OE_FAIL;
  ShaderScalarVariableImpl* backEnd = AddScalar(name, ShaderStageVertex);
  if (!backEnd) return OE_FAIL;
  auto* variable = new ShaderScalarPointer<math::Matrix4, 1>(this, backEnd);
  mVariables.push_back(variable);
  *out = variable;
  return OE_OK;
}

OEResultEnum ShaderImpl::AddTextureVariable(const std::string& name, ShaderTextureVariable<1>** out) {
  *out = nullptr;
  if (mVariables.size() >= kMaxVariables) return OE_FAIL;
  ShaderTextureVariableImpl* backEnd = AddTexture(name);
  if (!backEnd) return OE_FAIL;
  auto* variable = new ShaderTextureVariable<1>(this, backEnd);
  mVariables.push_back(variable);
  *out = variable;
  return OE_OK;
}

OEResultEnum ShaderImpl::WriteChanged(base::Stream& stream) {
  // The Add methods stop at 255 variables, so the remainder equals the list size, and both the
  // count and every index fit in one byte.
  const size_t m = mVariables.size() % 256;
  uint8_t count = 0;
  for (size_t i = 0; i < m; ++i) {
    if (mVariables[i]->IsChanged()) ++count;
  }
  // The block is a count byte, then an index byte and the value for each flagged variable. With
  // variables 0 and 2 flagged, the stream holds 2, 0, value 0, 2, value 2.
  if (stream.Write(&count, 1) != 1) return OE_FAIL;
  for (size_t i = 0; i < m; ++i) {
    if (!mVariables[i]->IsChanged()) continue;
    const uint8_t index = static_cast<uint8_t>(i);
    if (stream.Write(&index, 1) != 1) return OE_FAIL;
    OE_RETURN_IF_FAILED(mVariables[i]->Write(stream));
  }
  // Reached after every write has succeeded; a short write returns earlier and leaves the
  // implementation flagged for another try.
  mChanged = false;
  return OE_OK;
}

OEResultEnum ShaderImpl::ReadChanged(base::Stream& stream) {
  uint8_t count = 0;
  if (stream.Read(&count, 1) != 1) return OE_FAIL;
  for (uint8_t i = 0; i < count; ++i) {
    uint8_t index = 0;
    if (stream.Read(&index, 1) != 1) return OE_FAIL;
    // An index the implementation does not hold means the stream is not
    // what was recorded; its value bytes cannot be skipped safely.
    if (index >= mVariables.size()) return OE_FAIL;
    // Values take effect as they are read, so a failure partway leaves the earlier ones applied.
    OE_RETURN_IF_FAILED(mVariables[index]->Apply(stream));
  }
  return OE_OK;
}

} // namespace render
