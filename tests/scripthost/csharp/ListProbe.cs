using System;
using System.Collections.Generic;
using Engine;

namespace EngineApiProbe
{
    // A module data source whose cells come from the built-in card template: the list asks it for the
    // count, the cell length, the prefab of each new cell and the filling of each shown cell.
    public class Hand : IScrollerDelegate
    {
        public readonly List<string> asked = new List<string>();
        public int count = 100;
        public bool noPrefab;

        public int GetNumberOfCells(VirtualScrollList scroller) { return count; }
        public float GetCellViewSize(VirtualScrollList scroller, int dataIndex) { return noPrefab ? 0 : 60; }

        public SceneObject GetCellPrefab(VirtualScrollList scroller, int dataIndex, int cellIndex)
        {
            asked.Add("prefab " + dataIndex);
            if (noPrefab) return null;
            return (SceneObject)AssetMgr.Load("Prefab/RoleCard", typeof(SceneObject));
        }

        public void RefreshCell(SceneObject cell, int dataIndex, int cellIndex)
        {
            cell.placement.Find("Name").sceneObject.GetComponent<TextLabel>().text = "card " + dataIndex;
        }
    }

    public static class Lists
    {
        static Hand hand;

        public static string Attach(SceneObject listObject)
        {
            hand = new Hand();
            VirtualScrollList list = listObject.GetComponent<VirtualScrollList>();
            list.SetDelegate(hand);
            return list.itemCount + " items of " + list.cellSize + ", first cell " +
                   (list.CellAt(0) == null ? "none" : list.CellAt(0).placement.Find("Name").sceneObject.GetComponent<TextLabel>().text) +
                   ", asked " + string.Join(",", hand.asked.ToArray());
        }

        // The list's own template when the source gives no prefab.
        public static string OwnTemplate(SceneObject listObject, SceneObject cell)
        {
            VirtualScrollList list = listObject.GetComponent<VirtualScrollList>();
            list.cellTemplate = cell;
            list.spacing = 4;
            list.vertical = true;
            list.cellSize = 20;
            hand = new Hand { count = 3 };
            hand.noPrefab = true;
            list.SetDelegate(hand);
            list.RefreshCells();
            return (list.cellTemplate == cell) + " " + list.spacing + " " + list.vertical + " " + list.itemCount + " " +
                   (list.CellAt(2) != null);
        }

        public static string Shrink(SceneObject listObject)
        {
            VirtualScrollList list = listObject.GetComponent<VirtualScrollList>();
            hand.count = 2;
            list.ReloadData();
            return list.itemCount + " " + (list.CellAt(1) != null) + " " + (list.CellAt(2) == null);
        }
    }
}
