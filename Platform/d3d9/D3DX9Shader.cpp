/*
 * Accepts shader source by recognising it rather than translating it, and sets the constants of
 * the programs it recognises. D3DXCompileShader checks the arguments and brackets, looks the text
 * up among the known programs, and returns a short token buffer with a constant table bound to the
 * match. Callers then turn a constant's name into a handle and pass that to the setters, which
 * arrange the value into four-float registers and send it to the device for the program's stage.
 */
#include "Platform/d3d9/D3DX9Shader.h"
#include "Platform/d3d9/KnownShaders.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace d3d9 {

// The bytes are copied, so the source memory may be freed or reused after the call.
ID3DXBuffer* ID3DXBuffer::Create(const void* data, size_t size) {
  ID3DXBuffer* b = new ID3DXBuffer();
  b->mData.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  return b;
}

// --- Constant tables ---

const ShaderConstantInfo* ID3DXConstantTable::Find(D3DXHANDLE handle) const {
  // A handle is the name pointer from the program's own constant list and is compared by address.
  // Equal text stored elsewhere is not found, so get handles from GetConstantByName.
  if (!handle) return nullptr;
  for (const ShaderConstantInfo& c : mProgram->constants)
    if (c.name == handle) return &c;
  return nullptr;
}

D3DXHANDLE ID3DXConstantTable::GetConstantByName(D3DXHANDLE parent, const char* name) {
  // Constants form a flat list with no nested members, so a lookup under a parent finds nothing.
  if (parent || !name) return nullptr;
  for (const ShaderConstantInfo& c : mProgram->constants)
    if (std::strcmp(c.name, name) == 0) return c.name;
  return nullptr;
}

HRESULT ID3DXConstantTable::GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc, UINT* count) {
  const ShaderConstantInfo* c = Find(handle);
  if (!c || !count) return D3DERR_INVALIDCALL;
  // The descriptor is optional and is written only if the caller has room for one. The count is
  // set to 1 either way.
  if (desc && *count >= 1) {
    D3DXCONSTANT_DESC d;
    d.Name = c->name;
    d.RegisterSet = c->registerSet;
    d.RegisterIndex = c->registerIndex;
    d.RegisterCount = c->registerCount;
    d.Class = c->constantClass;
    d.Rows = c->rows;
    d.Columns = c->columns;
    // Numeric constants take 4 bytes per component, so a 4x4 matrix is 64 bytes; a sampler is
    // reported as 4.
    d.Bytes = c->registerSet == kRegisterSetSampler ? 4 : 4 * c->rows * c->columns;
    *desc = d;
  }
  *count = 1;
  return D3D_OK;
}

UINT ID3DXConstantTable::GetSamplerIndex(D3DXHANDLE handle) {
  const ShaderConstantInfo* c = Find(handle);
  // A missing constant and one that is not a sampler both give 0xFFFFFFFF, so check for that
  // before using the index.
  return c && c->registerSet == kRegisterSetSampler ? c->registerIndex : static_cast<UINT>(-1);
}

// The count is in registers of four floats, so data must hold 4 * count values.
HRESULT ID3DXConstantTable::SetRegisters(IDirect3DDevice9* device, const ShaderConstantInfo& c, const float* data,
                                         UINT count) {
  if (!device) return D3DERR_INVALIDCALL;
  if (mProgram->stage == ShaderStage::Vertex) return device->SetVertexShaderConstantF(c.registerIndex, data, count);
  return device->SetPixelShaderConstantF(c.registerIndex, data, count);
}

HRESULT ID3DXConstantTable::SetMatrix(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrix) {
  const ShaderConstantInfo* c = Find(handle);
  if (!c || !matrix || c->registerSet != kRegisterSetFloat4) return D3DERR_INVALIDCALL;
  // Column-major packing: register j holds column j, so the program's four
  // dot products give position x matrix.
  float regs[4][4] = {};
  // For a matrix that moves x by 5, m[3][0] = 5 lands in regs[0][3], and the dot product of
  // register 0 with (x, y, z, 1) gives x + 5.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) regs[j][i] = matrix->m[i][j];
  // A constant declared with three registers receives only the first three columns, so the
  // register after it is not overwritten.
  return SetRegisters(device, *c, &regs[0][0], std::min<UINT>(4, c->registerCount));
}

HRESULT ID3DXConstantTable::SetVector(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXVECTOR4* vector) {
  const ShaderConstantInfo* c = Find(handle);
  if (!c || !vector || c->registerSet != kRegisterSetFloat4) return D3DERR_INVALIDCALL;
  const float v[4] = {vector->x, vector->y, vector->z, vector->w};
  return SetRegisters(device, *c, v, 1);
}

HRESULT ID3DXConstantTable::SetFloat(IDirect3DDevice9* device, D3DXHANDLE handle, float value) {
  const ShaderConstantInfo* c = Find(handle);
  if (!c || c->registerSet != kRegisterSetFloat4) return D3DERR_INVALIDCALL;
  // The device takes whole registers, so the three unused components are sent as zero.
  const float v[4] = {value, 0.0f, 0.0f, 0.0f};
  return SetRegisters(device, *c, v, 1);
}

// --- Compiler ---

namespace {

// Used only to label unknown text in an error message; a program is not matched by this value. The
// multiplication wraps modulo 2^64.
uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Line and column of the first unbalanced bracket, or none.
bool FindUnbalanced(const char* text, size_t length, int& line, int& column, char& what) {
  struct Open {
    char c;
    int line, column;
  };
  // Stack of brackets still open, each with its one-based position. A closing bracket must match
  // the top entry.
  std::vector<Open> opens;
  int ln = 1, col = 1;
  bool inLineComment = false, inBlockComment = false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (inLineComment) {
      if (c == '\n') inLineComment = false;
    } else if (inBlockComment) {
      if (c == '*' && i + 1 < length && text[i + 1] == '/') {
        inBlockComment = false;
        ++i;
        ++col;
      }
    } else if (c == '/' && i + 1 < length && text[i + 1] == '/') {
      inLineComment = true;
    } else if (c == '/' && i + 1 < length && text[i + 1] == '*') {
      inBlockComment = true;
    } else if (c == '{' || c == '(' || c == '[') {
      opens.push_back({c, ln, col});
    } else if (c == '}' || c == ')' || c == ']') {
      const char want = c == '}' ? '{' : (c == ')' ? '(' : '[');
      // Catches both a closer with nothing open and a mismatched pair: for "(]" the ] is reported.
      if (opens.empty() || opens.back().c != want) {
        line = ln;
        column = col;
        what = c;
        return true;
      }
      opens.pop_back();
    }
    // Runs for comment text as well, so reported positions stay right after a comment.
    if (c == '\n') {
      ++ln;
      col = 1;
    } else {
      ++col;
    }
  }
  // At the end of the text the innermost open bracket is reported, so "{ (" names the parenthesis.
  if (!opens.empty()) {
    line = opens.back().line;
    column = opens.back().column;
    what = opens.back().c;
    return true;
  }
  return false;
}

HRESULT Fail(ID3DXBuffer** errors, const std::string& message) {
  // The extra byte keeps the terminating zero, so the buffer can be read as a C string.
  if (errors) *errors = ID3DXBuffer::Create(message.c_str(), message.size() + 1);
  return E_FAIL;
}

} // namespace

// The outputs are optional and are cleared first, so a failure leaves the shader and table null.
// The macros, include handler and flags have no influence on the result.
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO*, ID3DXInclude*, const char* function,
                          const char* profile, DWORD, ID3DXBuffer** shader, ID3DXBuffer** errors,
                          ID3DXConstantTable** constantTable) {
  if (shader) *shader = nullptr;
  if (errors) *errors = nullptr;
  if (constantTable) *constantTable = nullptr;
  if (!function || !profile) return Fail(errors, "error X3000: no entry point or target profile given\n");

  ShaderStage stage;
  if (std::strcmp(profile, "vs_1_1") == 0) {
    stage = ShaderStage::Vertex;
  } else if (std::strcmp(profile, "ps_2_0") == 0) {
    stage = ShaderStage::Pixel;
  } else {
    return Fail(errors, std::string("error X3523: invalid target '") + profile + "'\n");
  }
  if (!source || length == 0) return Fail(errors, "memory(1,1): error X3000: syntax error: empty source\n");

  int line = 0, column = 0;
  char what = 0;
  // Runs before the lookup so that a bracket slip gets its own line and column instead of the
  // general unrecognised message.
  if (FindUnbalanced(source, length, line, column, what)) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "memory(%d,%d): error X3000: syntax error: unbalanced '%c'\n", line, column,
                  what);
    return Fail(errors, buf);
  }
  bool ok = false;
  const std::string normalised = NormaliseShaderText(source, length, ok);
  // FindUnbalanced does not object to a comment left open, so that case is caught here.
  if (!ok) return Fail(errors, "memory(1,1): error X3000: syntax error: unterminated comment\n");
  const KnownShader* program = FindKnownShader(source, length);
  if (!program) {
    char buf[192];
    std::snprintf(buf, sizeof buf,
                  "memory(1,1): error X3000: unrecognised shader program (normalised text %016" PRIx64
                  "); only the engine's own programs compile\n",
                  Fnv1a(normalised));
    return Fail(errors, buf);
  }
  // A recognised text belongs to one entry point and one stage, so a correct source with the wrong
  // profile still fails.
  if (std::strcmp(function, program->entryPoint) != 0 || program->stage != stage) {
    const std::string msg = std::string("memory(1,1): error X3501: '") + function +
                            "': entrypoint not found (the source is the " + program->name + ", compiled for '" +
                            profile + "')\n";
    return Fail(errors, msg);
  }

  // The buffer carries the version, stage and matched routine between two marker tokens, not
  // translated instructions.
  const DWORD code[kShaderCodeTokens] = {
      kShaderCodeMagic, stage == ShaderStage::Vertex ? D3DVS_VERSION(1, 1) : D3DPS_VERSION(2, 0),
      static_cast<DWORD>(stage), program->routine, kShaderCodeEnd};
  if (shader) *shader = ID3DXBuffer::Create(code, sizeof code);
  if (constantTable) *constantTable = new ID3DXConstantTable(program);
  return D3D_OK;
}

} // namespace d3d9
