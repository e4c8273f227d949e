'use client';

// The job editor.

import { useEffect } from 'react';
import { Col, Form, Input, InputNumber, Modal, Row, Select } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { recruitmentApi, type Job, type JobFields } from '@/lib/endpoints/recruitment';
import { errorText } from '@/lib/errors';
import { BOARD_EDIT_EDUCATIONS, BOARD_EDIT_EXPERIENCES, EDUCATIONS, EXPERIENCES, JOB_TYPES } from '@/lib/recruitment/rules';
import { toast } from '@/lib/toast';

const options = (values: readonly string[]) => values.map((v) => ({ value: v, label: v }));

interface Props {
  /** The job being edited; null for a new one. */
  job: Job | null;
  /** The board edits title, salaries, education and experience only; the postings page every field. */
  variant: 'board' | 'postings';
  onClose: () => void;
  onSaved: () => void;
}

const EMPTY: Partial<JobFields> = { title: '', education: '不限', experience: '不限', jobType: '全职' };

export default function JobDialog({ job, variant, onClose, onSaved }: Props) {
  const [form] = Form.useForm<JobFields>();
  const brief = variant === 'board' && job !== null;
  useEffect(() => {
    form.setFieldsValue(job ? { ...job, salaryMin: job.salaryMin ?? undefined, salaryMax: job.salaryMax ?? undefined } : EMPTY);
  }, [job, form]);

  const { saving, confirm } = useFormDialog(form, async (v) => {
    // The board's edit shows four fields; the others travel unchanged so nothing is lost.
    const kept: Partial<JobFields> = job
      ? { jobType: job.jobType, description: job.description, requirements: job.requirements, benefits: job.benefits }
      : {};
    const fields: JobFields = { ...kept, ...v, title: v.title.trim(), salaryMin: v.salaryMin ?? null, salaryMax: v.salaryMax ?? null };
    try {
      if (job) await recruitmentApi.updateJob(job.id, fields);
      else await recruitmentApi.createJob(fields);
      toast.success(job ? '岗位更新成功' : '岗位发布成功');
      onClose();
      onSaved();
    } catch (e) {
      toast.error(errorText(e, job ? '岗位更新失败' : '岗位发布失败'));
    }
  });

  const step = variant === 'postings' ? 1000 : 1;
  return (
    <Modal
      open
      width={640}
      title={job ? '编辑岗位' : '发布新岗位'}
      okText={variant === 'postings' ? (job ? '保存' : '发布') : '确定'}
      cancelText="取消"
      confirmLoading={saving}
      onOk={() => void confirm()}
      onCancel={onClose}
      destroyOnClose
    >
      <Form form={form} layout="vertical" initialValues={EMPTY}>
        <Form.Item name="title" label="岗位名称" rules={[{ required: true, whitespace: true, message: '请输入岗位名称' }]}>
          <Input placeholder="如：高级前端工程师" maxLength={100} />
        </Form.Item>
        <Row gutter={16}>
          <Col span={12}>
            <Form.Item name="salaryMin" label="最低薪资 (元)">
              <InputNumber min={0} step={step} precision={0} placeholder="如 15000" style={{ width: '100%' }} />
            </Form.Item>
          </Col>
          <Col span={12}>
            <Form.Item
              name="salaryMax"
              label="最高薪资 (元)"
              dependencies={['salaryMin']}
              rules={[
                ({ getFieldValue }) => ({
                  validator: (_, max?: number | null) => {
                    const min = getFieldValue('salaryMin') as number | null | undefined;
                    return typeof max === 'number' && typeof min === 'number' && max < min
                      ? Promise.reject(new Error('最高薪资不能低于最低薪资'))
                      : Promise.resolve();
                  },
                }),
              ]}
            >
              <InputNumber min={0} step={step} precision={0} placeholder="如 30000" style={{ width: '100%' }} />
            </Form.Item>
          </Col>
        </Row>
        <Row gutter={16}>
          <Col span={12}>
            <Form.Item name="education" label="学历要求">
              <Select options={options(brief ? BOARD_EDIT_EDUCATIONS : EDUCATIONS)} />
            </Form.Item>
          </Col>
          <Col span={12}>
            <Form.Item name="experience" label="经验要求">
              <Select options={options(brief ? BOARD_EDIT_EXPERIENCES : EXPERIENCES)} />
            </Form.Item>
          </Col>
        </Row>
        {brief ? null : (
          <>
            <Form.Item name="jobType" label="工作类型">
              <Select options={options(JOB_TYPES)} />
            </Form.Item>
            <Form.Item name="description" label="岗位描述">
              <Input.TextArea rows={3} />
            </Form.Item>
            <Form.Item name="requirements" label="任职要求">
              <Input.TextArea rows={3} />
            </Form.Item>
            <Form.Item name="benefits" label="福利待遇">
              <Input.TextArea rows={2} />
            </Form.Item>
          </>
        )}
      </Form>
    </Modal>
  );
}
