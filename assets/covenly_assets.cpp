// The resource tree is compiled into this library; this file gives the target a source of its own.
namespace covenly {
int assetsAnchor() { return 0; }
} // namespace covenly
