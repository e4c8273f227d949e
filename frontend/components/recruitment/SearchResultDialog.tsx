'use client';

// The candidates one search found.

import { List, Modal } from 'antd';
import type { SearchResult } from '@/lib/endpoints/recruitment';
import * as palette from '@/lib/palette';
import { searchResultTitle } from '@/lib/recruitment/rules';

/** The candidates one "搜索" found. */
export default function SearchResultDialog({ result, onClose }: { result: SearchResult; onClose: () => void }) {
  return (
    <Modal open width={700} title={searchResultTitle(result.count)} onCancel={onClose} footer={null}>
      <List
        data-testid="search-result"
        dataSource={result.candidates}
        locale={{ emptyText: '暂无搜索结果' }}
        renderItem={(c, i) => (
          <List.Item key={i}>
            <span data-testid="found-name" style={{ fontWeight: 600 }}>{c.name || '未知'}</span>
            <span style={{ color: palette.textSecondary }}>{c.experience || '—'}</span>
          </List.Item>
        )}
      />
    </Modal>
  );
}
