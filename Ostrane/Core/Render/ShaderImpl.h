#pragma once
// A compiled vertex/pixel program pair as the renderer sees it, and the
// variables the programs read. A variable's index in its implementation's
// list is its number in the command buffer (one byte), so an implementation
// holds at most 255 variables.
//
// Change tracking: a variable is flagged when it is created and whenever its
// value is set; flagging it also flags its implementation. The recorder
// writes every flagged variable when the implementation is flagged and then
// clears only the implementation's flag.
#include "Ostrane/Core/Base/Math/Matrix4.h"
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Base/Stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class Render;
class Texture;
class ShaderImpl;

enum ShaderStage : int32_t {
  ShaderStageVertex = 0,
  ShaderStagePixel = 1,
};

// A back-end constant; each set returns OE_FAIL when the device refuses it.
class ShaderScalarVariableImpl {
 public:
  virtual ~ShaderScalarVariableImpl() = default;
  virtual OEResultEnum SetMatrix(const math::Matrix4* matrix) = 0;
  virtual OEResultEnum SetVector(const float* xyzw) = 0;
  // Sent as (x, y, z, 1).
  virtual OEResultEnum SetVector3(float x, float y, float z) = 0;
  // Sent as (x, y, 0, 1).
  virtual OEResultEnum SetVector2(float x, float y) = 0;
  virtual OEResultEnum SetFloat(float value) = 0;
};

// A back-end sampler.
class ShaderTextureVariableImpl {
 public:
  virtual ~ShaderTextureVariableImpl() = default;
  virtual OEResultEnum SetTexture(Texture* texture) = 0;
};

class ShaderVariable {
 public:
  explicit ShaderVariable(ShaderImpl* impl) : mImpl(impl) {}
  ShaderVariable(const ShaderVariable&) = delete;
  ShaderVariable& operator=(const ShaderVariable&) = delete;
  virtual ~ShaderVariable() = default;

  // The value's bytes; OE_FAIL when the stream took fewer.
  virtual OEResultEnum Write(base::Stream& stream) = 0;
  // Reads the value back and hands it to the back end.
  virtual OEResultEnum Apply(base::Stream& stream) = 0;

  // Sets this flag to `changed` and flags the implementation.
  void SetChanged(bool changed);
  bool IsChanged() const { return mChanged; }
  ShaderImpl* GetImpl() const { return mImpl; }

 protected:
  ShaderImpl* mImpl;
  bool mChanged = true;
};

template <class T, int N>
class ShaderScalarVariable;

// A four-float constant, copied into the command buffer.
template <>
class ShaderScalarVariable<math::Point4, 1> : public ShaderVariable {
 public:
  ShaderScalarVariable(ShaderImpl* impl, ShaderScalarVariableImpl* backEnd) : ShaderVariable(impl), mBackEnd(backEnd) {}
  ~ShaderScalarVariable() override { delete mBackEnd; }

  OEResultEnum Write(base::Stream& stream) override;
  // Does not change the stored value.
  OEResultEnum Apply(base::Stream& stream) override;

  math::Point4 mValue;

 private:
  ShaderScalarVariableImpl* mBackEnd;
};

template <class T, int N>
class ShaderScalarPointer;

// A matrix bound by pointer: the matrix is read when the frame is replayed,
// so it must still exist, unchanged, at that time.
template <>
class ShaderScalarPointer<math::Matrix4, 1> : public ShaderVariable {
 public:
  ShaderScalarPointer(ShaderImpl* impl, ShaderScalarVariableImpl* backEnd) : ShaderVariable(impl), mBackEnd(backEnd) {}
  ~ShaderScalarPointer() override { delete mBackEnd; }

  OEResultEnum Write(base::Stream& stream) override;
  OEResultEnum Apply(base::Stream& stream) override;

  const math::Matrix4* mValue = nullptr;

 private:
  ShaderScalarVariableImpl* mBackEnd;
};

// A texture bound by pointer, read at replay like the matrix.
template <int N>
class ShaderTextureVariable;

template <>
class ShaderTextureVariable<1> : public ShaderVariable {
 public:
  ShaderTextureVariable(ShaderImpl* impl, ShaderTextureVariableImpl* backEnd) : ShaderVariable(impl), mBackEnd(backEnd) {}
  ~ShaderTextureVariable() override { delete mBackEnd; }

  OEResultEnum Write(base::Stream& stream) override;
  OEResultEnum Apply(base::Stream& stream) override;

  Texture* mValue = nullptr;

 private:
  ShaderTextureVariableImpl* mBackEnd;
};

class ShaderImpl {
 public:
  static constexpr uint32_t kMaxVariables = 255;

  // Registers with the renderer.
  explicit ShaderImpl(Render* render);
  ShaderImpl(const ShaderImpl&) = delete;
  ShaderImpl& operator=(const ShaderImpl&) = delete;
  // Unregisters, then deletes the variables.
  virtual ~ShaderImpl();

  // Flags every variable, so the next use sends them all again.
  virtual OEResultEnum OnResetDevice();
  virtual OEResultEnum OnLostDevice() { return OE_OK; }
  virtual OEResultEnum OnBind() { return OE_OK; }
  // The device's constant registers are shared between programs: whatever
  // another program writes meanwhile must be overwritten when this one
  // comes back.
  virtual OEResultEnum OnUnbind();
  // A back-end constant of the stage's program; none when the back end
  // cannot give one.
  virtual ShaderScalarVariableImpl* AddScalar(const std::string& name, int32_t stage) = 0;
  // A sampler of the pixel program; none when the program has no such
  // sampler.
  virtual ShaderTextureVariableImpl* AddTexture(const std::string& name) = 0;

  // OE_FAIL when the back end gives no constant or the list is full.
  template <class T>
  OEResultEnum AddVariable(const std::string& name, int32_t stage, ShaderScalarVariable<T, 1>** out);
  OEResultEnum AddProjection(const std::string& name, ShaderScalarPointer<math::Matrix4, 1>** out);
  OEResultEnum AddTextureVariable(const std::string& name, ShaderTextureVariable<1>** out);

  // The variable block of a shader-constant record.
  OEResultEnum WriteChanged(base::Stream& stream);
  OEResultEnum ReadChanged(base::Stream& stream);

  bool HasChanged() const { return mChanged; }
  void SetHasChanged() { mChanged = true; }
  void MarkAllChanged();
  const std::vector<ShaderVariable*>& Variables() const { return mVariables; }
  Render* GetRender() const { return mRender; }

 protected:
  std::vector<ShaderVariable*> mVariables;
  Render* mRender;
  bool mChanged = true;
};

template <>
inline OEResultEnum ShaderImpl::AddVariable<math::Point4>(const std::string& name, int32_t stage,
                                                          ShaderScalarVariable<math::Point4, 1>** out) {
  *out = nullptr;
  if (mVariables.size() >= kMaxVariables) return OE_FAIL;
  ShaderScalarVariableImpl* backEnd = AddScalar(name, stage);
  if (!backEnd) return OE_FAIL;
  auto* variable = new ShaderScalarVariable<math::Point4, 1>(this, backEnd);
  mVariables.push_back(variable);
  *out = variable;
  return OE_OK;
}

} // namespace render
