#pragma once
// Full-screen boards and the stack that runs them: additions and removals
// are queued and applied at the stack's update (never during an event),
// boards are drawn back to front and the top board takes the input.
//
// The application reaches its frames only through these two classes, so
// the widget library's frame manager and boards can take their place.
#include "Ostrane/Core/Base/DeferredDelete.h"
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/Base/Task.h"
#include "Ostrane/Core/Input/InputListener.h"

#include <vector>

namespace render {
class Render;
}

namespace framework {

class Board : public base::DeferredDeletable, public input::InputListener {
 public:
  ~Board() override = default;

  // Runs once, when the board becomes the root board.
  virtual OEResultEnum Init() { return OE_OK; }
  virtual OEResultEnum Update(float dt) { return OE_OK; }
  virtual OEResultEnum Draw(render::Render& render) { return OE_OK; }

  void SetRect(const math::RectF& rect) { mRect = rect; }
  const math::RectF& Rect() const { return mRect; }

  OEResultEnum OnMouseDown(const input::Point2&, int) override { return OE_OK; }
  OEResultEnum OnMouseUp(const input::Point2&, int) override { return OE_OK; }
  OEResultEnum OnMouseDoubleClick(const input::Point2&, int) override { return OE_OK; }
  OEResultEnum OnMouseMove(const input::Point2&) override { return OE_OK; }
  OEResultEnum OnMouseDrag(const input::Point2&) override { return OE_OK; }
  OEResultEnum OnMouseWheel(const input::Point2&, int) override { return OE_OK; }
  OEResultEnum OnMouseLeave(const input::Point2&) override { return OE_OK; }
  OEResultEnum OnKeyDown(int) override { return OE_OK; }
  OEResultEnum OnKeyUp(int) override { return OE_OK; }
  OEResultEnum OnChar(wchar_t) override { return OE_OK; }
  OEResultEnum OnTouchBegin(input::Touch* const*, int) override { return OE_OK; }
  OEResultEnum OnTouchMove(input::Touch* const*, int) override { return OE_OK; }
  OEResultEnum OnTouchEnd(input::Touch* const*, int) override { return OE_OK; }
  OEResultEnum OnTouchCancel(input::Touch* const*, int) override { return OE_OK; }

 private:
  math::RectF mRect;
};

class BoardStack : public base::Task {
 public:
  BoardStack();
  // Deletes every board it holds or was asked to delete.
  ~BoardStack() override;

  // Both take effect at the next update. A board removed with `deleteIt` is
  // deleted then, once, however often the removal was asked for.
  OEResultEnum AddBoard(Board* board);
  OEResultEnum RemoveBoard(Board* board, bool deleteIt);
  // Removes and deletes every board at once; only outside event dispatch.
  void RemoveAllBoards();

  OEResultEnum Draw(render::Render& render);

  // To the top board; nothing when there is none.
  input::InputListener* Top() const { return mBoards.empty() ? nullptr : mBoards.back(); }
  const std::vector<Board*>& Boards() const { return mBoards; }
  bool HasQueuedChanges() const { return !mQueue.empty(); }

 protected:
  OEResultEnum OnUpdate(float dt) override;

 private:
  struct Change {
    Board* mBoard;
    bool mAdd;
    bool mDelete;
  };
  OEResultEnum ApplyQueue();

  std::vector<Board*> mBoards;
  std::vector<Change> mQueue;
};

} // namespace framework
