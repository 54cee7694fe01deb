namespace Engine
{
    // The data source of a virtualised scroll list: how many items, how long each cell is along the
    // scroll axis, which cell template an item uses, and filling a cell with an item's data. A module
    // class implementing it is attached with VirtualScrollList.SetDelegate.
    public interface IScrollerDelegate
    {
        int GetNumberOfCells(VirtualScrollList scroller);
        float GetCellViewSize(VirtualScrollList scroller, int dataIndex);
        SceneObject GetCellPrefab(VirtualScrollList scroller, int dataIndex, int cellIndex);
        void RefreshCell(SceneObject cell, int dataIndex, int cellIndex);
    }

    public partial class VirtualScrollList
    {
        // Makes `source` the list's data source (null detaches it) and reloads the list.
        public void SetDelegate(IScrollerDelegate source)
        {
            int failed = 0;
            Vesper.Interop.HostScrollers.SetDelegate(nativeId, source, ref failed);
            if (failed != 0) throw Vesper.Interop.HostError.Take();
        }
    }
}

namespace Vesper.Interop
{
    static class HostScrollers
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        internal static extern void SetDelegate(long list, object source, ref int failed);
    }
}
